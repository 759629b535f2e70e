// The sandbox's seccomp filter: one block of checks per architecture, each
// entered only when the call's architecture is its own.
#include "seccomp_filter.hpp"

#ifdef __linux__
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>
#endif

namespace factor::check {

#ifdef __linux__
namespace {

#ifndef SECCOMP_RET_KILL_PROCESS
#define SECCOMP_RET_KILL_PROCESS SECCOMP_RET_KILL
#endif

constexpr std::uint32_t kCloneNewUser = 0x10000000;  // CLONE_NEWUSER
constexpr std::uint32_t kX32Bit = 0x40000000;        // __X32_SYSCALL_BIT

// The numbers of the calls that the filter looks at, per architecture
// (the kernel's tables; they never change).
struct ArchitectureCalls {
  std::uint32_t arch;
  std::uint32_t ptrace, vm_readv, vm_writev, clone, unshare, clone3;
  bool has_x32;
};
constexpr ArchitectureCalls kArchitectures[] = {
    {AUDIT_ARCH_X86_64, 101, 310, 311, 56, 272, 435, true},
    {AUDIT_ARCH_I386, 26, 347, 348, 120, 310, 435, false},
    {AUDIT_ARCH_AARCH64, 117, 270, 271, 220, 97, 435, false},
    {AUDIT_ARCH_ARM, 26, 376, 377, 120, 337, 435, false},
};

// The offset of the low 32 bits of the call's argument i (of clone's and
// unshare's flags, the first, and of ptrace's process, the second).
constexpr std::uint32_t argument_low(std::uint32_t i) {
  const std::uint32_t args = offsetof(seccomp_data, args);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return args + 8 * i + 4;
#else
  return args + 8 * i;
#endif
}

sock_filter statement(std::uint16_t code, std::uint32_t k) { return {code, 0, 0, k}; }
sock_filter jump(std::uint16_t code, std::uint32_t k, std::uint8_t taken, std::uint8_t not_taken) {
  return {code, taken, not_taken, k};
}

constexpr std::uint32_t kRefused = SECCOMP_RET_ERRNO | EPERM;

// Appends: calls a and b (the same call twice for one) are refused when
// their argument i is the sandbox's first process (1), else allowed.
void refuse_for_first_process(std::vector<sock_filter>& p, std::uint32_t a, std::uint32_t b,
                              std::uint32_t i) {
  p.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, a, 1, 0));
  p.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, b, 0, 4));
  p.push_back(statement(BPF_LD | BPF_W | BPF_ABS, argument_low(i)));
  p.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 1));
  p.push_back(statement(BPF_RET | BPF_K, kRefused));
  p.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
}

// The checks of one architecture, entered with the call's number loaded;
// each ends in a return. Other processes of the run may be traced (the
// leak checker of AddressSanitizer traces its own threads).
std::vector<sock_filter> checks_of(const ArchitectureCalls& a) {
  std::vector<sock_filter> p;
  if (a.has_x32) {
    p.push_back(jump(BPF_JMP | BPF_JGE | BPF_K, kX32Bit, 0, 1));
    p.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
  }
  refuse_for_first_process(p, a.ptrace, a.ptrace, 1);
  refuse_for_first_process(p, a.vm_readv, a.vm_writev, 0);
  p.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, a.clone3, 0, 1));
  p.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
  p.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, a.clone, 1, 0));  // clone: to its flags
  p.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, a.unshare, 0, 3));
  p.push_back(statement(BPF_LD | BPF_W | BPF_ABS, argument_low(0)));
  p.push_back(jump(BPF_JMP | BPF_JSET | BPF_K, kCloneNewUser, 0, 1));
  p.push_back(statement(BPF_RET | BPF_K, kRefused));
  p.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  return p;
}

}  // namespace

std::string sandbox_seccomp_filter() {
  std::vector<sock_filter> program = {
      statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch))};
  for (const ArchitectureCalls& a : kArchitectures) {
    std::vector<sock_filter> checks = checks_of(a);
    // Invariant: the call's architecture is in the accumulator here.
    program.push_back(
        jump(BPF_JMP | BPF_JEQ | BPF_K, a.arch, 0, static_cast<std::uint8_t>(checks.size() + 1)));
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    program.insert(program.end(), checks.begin(), checks.end());
  }
  program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));  // another architecture
  return std::string(reinterpret_cast<const char*>(program.data()),
                     program.size() * sizeof(sock_filter));
}
#else
std::string sandbox_seccomp_filter() { return ""; }
#endif

}  // namespace factor::check
