// The seccomp filter of the sandbox's runs, as a classic BPF program that
// bubblewrap loads (--seccomp FD) into the run's first process just before
// it executes the command: no ptrace of the sandbox's first process and no
// reading or writing its memory (process_vm_readv/writev; /proc/1 is hidden
// besides), and no new user namespace (clone or unshare with CLONE_NEWUSER;
// clone3, whose flags a filter cannot read, fails with
// ENOSYS, so that the C library falls back to clone). Every other call is
// allowed. The filter knows the calls' numbers of x86-64, i386, AArch64 and
// 32-bit ARM, whichever this program was built for, so that it holds for a
// run of another of them too; x32 calls are refused.
#pragma once

#include <string>

namespace factor::check {

// The filter's instructions as bytes (struct sock_filter, in this machine's
// order), or "" where the system has no seccomp (not Linux).
std::string sandbox_seccomp_filter();

}  // namespace factor::check
