// The back end of Natural where GMP is installed: the number in an mpz_t,
// the conversions from and to decimal by mpz_set_str and mpz_get_str and the
// gcd by mpz_gcd, all subquadratic; Hensel's residue and exact quotient are
// the same as natural.cpp's, over GMP's limbs in place.
#include <cstdlib>
#include <new>

#include "natural.hpp"

namespace factor {

static_assert(GMP_NUMB_BITS == 64 && GMP_NAIL_BITS == 0 && sizeof(mp_limb_t) == 8,
              "the kernels read GMP's limbs as 64-bit words");

namespace {

// GMP's allocations by malloc, as its own are, but an allocation that fails
// throws std::bad_alloc, which the front end reports as for any other
// memory that ran out, instead of GMP's abort.
void* allocate(std::size_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* reallocate(void* p, std::size_t, std::size_t size) {
  void* q = std::realloc(p, size);
  if (q == nullptr) throw std::bad_alloc();
  return q;
}
void release(void* p, std::size_t) { std::free(p); }

// Installed before main; blocks that GMP allocated earlier are freed the
// same way.
[[maybe_unused]] const bool kAllocationInstalled = [] {
  mp_set_memory_functions(allocate, reallocate, release);
  return true;
}();

}  // namespace

Natural::Natural() { mpz_init(value_); }
Natural::Natural(std::uint64_t value) { mpz_init_set_ui(value_, value); }
Natural::~Natural() { mpz_clear(value_); }
Natural::Natural(const Natural& other) { mpz_init_set(value_, other.value_); }
Natural::Natural(Natural&& other) noexcept {
  mpz_init(value_);  // allocates nothing
  mpz_swap(value_, other.value_);
}
Natural& Natural::operator=(const Natural& other) {
  mpz_set(value_, other.value_);
  return *this;
}
Natural& Natural::operator=(Natural&& other) noexcept {
  mpz_swap(value_, other.value_);
  return *this;
}

Natural Natural::from_limbs(std::span<const std::uint64_t> limbs) {
  Natural n;
  if (limbs.empty()) return n;
  mp_limb_t* d = mpz_limbs_write(n.value_, static_cast<mp_size_t>(limbs.size()));
  for (std::size_t i = 0; i < limbs.size(); ++i) d[i] = limbs[i];
  mpz_limbs_finish(n.value_, static_cast<mp_size_t>(limbs.size()));  // drops zeros on top
  return n;
}

Natural Natural::from_digits(std::string_view digits) {
  Natural n;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return n;
  mpz_set_str(n.value_, std::string(digits.substr(first)).c_str(), 10);
  return n;
}

std::string Natural::to_decimal() const {
  // mpz_sizeinbase may count one digit more than there are.
  std::string text(mpz_sizeinbase(value_, 10) + 1, '\0');
  mpz_get_str(text.data(), 10, value_);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

Natural Natural::gcd(Natural odd, Natural other) {
  Natural g;
  mpz_gcd(g.value_, odd.value_, other.value_);
  return g;
}

std::uint64_t Natural::strip_twos() {
  const mp_bitcnt_t twos = mpz_scan1(value_, 0);
  mpz_tdiv_q_2exp(value_, value_, twos);
  return twos;
}

std::uint64_t Natural::residue(std::uint64_t modulus, std::uint64_t inverse) const {
  const mp_limb_t* limbs = mpz_limbs_read(value_);
  std::uint64_t c = 0;
  for (std::size_t i = 0; i < mpz_size(value_); ++i) hensel_step(limbs[i], c, modulus, inverse);
  return c;
}

void Natural::divide_exact(std::uint64_t divisor, std::uint64_t inverse) {
  const auto size = static_cast<mp_size_t>(mpz_size(value_));
  mp_limb_t* limbs = mpz_limbs_modify(value_, size);
  std::uint64_t c = 0;
  for (mp_size_t i = 0; i < size; ++i) limbs[i] = hensel_step(limbs[i], c, divisor, inverse);
  mpz_limbs_finish(value_, size);
}

}  // namespace factor
