// The host calls by which the layer changes the disk: writing and flushing
// bytes, creating files, giving them names and closing them. Each goes
// through one function here, so that a test can count them and make the
// Nth of a run fail, as a full or failing disk would, and see what every
// step of the programs does then. While no test has planned a fault, each
// function only makes its call.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace dos {

enum class HostCallKind { Write, Create, Rename, Close };

// Counts the layer's host calls from now on. The call numbered failAt
// (counted from 1, all kinds together) fails with the host error given
// (ENOSPC, EIO ...) without doing anything, but for a close, which releases
// the file as a failing close does; every other call goes ahead. With
// failAt 0 the calls are only counted.
void PlanHostFault(long failAt, int hostError);
// Ends the plan: calls are no longer counted or failed.
void EndHostFaultPlan();

// The calls counted since the plan was made.
long HostCallsCounted();
// Whether the planned call has been made (and failed), and of what kind.
bool HostFaultHappened();
HostCallKind HostFaultKind();

}  // namespace dos

namespace dos::detail {

// write(2) and fsync(2): the bytes and their way to the disk; fallocate(2)
// and ftruncate(2): the disk space of a file being written.
ssize_t HostWrite(int fd, const void* data, std::size_t count);
int HostSync(int fd);
int HostReserve(int fd, off_t offset, off_t length);
int HostTruncate(int fd, off_t length);
// A new file: mkostemp(3) on a template, open(2) with O_CREAT.
int HostCreateTemp(std::string& pathTemplate);
int HostCreate(const std::string& path, int flags, mode_t mode);
// A name: rename(2), renameat2(2) without replacing, link(2).
int HostRename(const std::string& from, const std::string& to);
int HostRenameNoReplace(const std::string& from, const std::string& to);
int HostLink(const std::string& from, const std::string& to);
int HostClose(int fd);

}  // namespace dos::detail
