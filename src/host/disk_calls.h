// The host calls by which the programs change the disk: writing and flushing
// bytes, creating files, giving them names and closing them. Each goes
// through one function here, so that a test can count them and make the
// Nth of a run fail, as a full or failing disk would, and see what every
// step of the programs does then. While no test has planned a fault, each
// function only makes its call.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace host {

enum class HostCallKind { Write, Create, Rename, Close };

// Counts these host calls from now on. The call numbered failAt
// (counted from 1, all kinds together) fails with the host error given
// (ENOSPC, EIO ...) without doing anything, but for a close, which releases
// the file as a failing close does; every other call goes ahead. With
// failAt 0 the calls are only counted.
void PlanHostFault(long failAt, int hostError);
// Within the plan, runs an action just before the call numbered at is made
// (another process's doing at that very moment, say).
void PlanHostAction(long at, std::function<void()> action);
// Ends the plan: calls are no longer counted or failed.
void EndHostFaultPlan();

// The calls counted since the plan was made.
long HostCallsCounted();
// Whether the planned call has been made (and failed), and of what kind.
bool HostFaultHappened();
HostCallKind HostFaultKind();


// write(2) and fsync(2): the bytes and their way to the disk; fallocate(2)
// and ftruncate(2): the disk space of a file being written.
ssize_t HostWrite(int fd, const void* data, std::size_t count);
int HostSync(int fd);
int HostReserve(int fd, off_t offset, off_t length);
int HostTruncate(int fd, off_t length);
// A new file in an open directory: an unnamed one (open(2) with
// O_TMPFILE), and one made under a name with openat(2) and O_CREAT (with
// AT_FDCWD, a host path the user named).
int HostCreateUnnamed(int dirFd, mode_t mode);
int HostCreateAt(int dirFd, const std::string& name, int flags, mode_t mode);
// A name, in open directories: renameat(2), renameat2(2) without
// replacing, linkat(2) of a name and of an open unnamed file.
int HostRenameAt(int fromDir, const std::string& from, int toDir, const std::string& to);
int HostRenameNoReplaceAt(int fromDir, const std::string& from, int toDir, const std::string& to);
int HostLinkAt(int fromDir, const std::string& from, int toDir, const std::string& to);
// renameat2(2) exchanging two names: each takes what the other held.
int HostExchangeAt(int dir, const std::string& first, const std::string& second);
int HostLinkOpenFile(int fd, int toDir, const std::string& to);
int HostClose(int fd);

// Writes all bytes through HostWrite, retrying after interruptions. Gives
// 0, or the errno (ENOSPC where the disk took no more), with the count of
// bytes written.
int WriteAll(int fd, const char* data, std::size_t count, std::size_t& written);

}  // namespace host
