#pragma once
// Not part of the public interface: what the group save (FileReplace.cpp) and the record it keeps
// (SaveRecord.cpp) share. Paths are native (UTF-8, '/').

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "SaveRecord.h"

namespace qelta::platform_detail {

/// The folder of a path: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);
/// The last component of a path.
std::string BaseName(const std::string& path);
/// A fresh name ".<name>.<host>.<pid>.<random>.tmp" beside target (nothing is created).
std::string TempNameFor(const std::string& target);
/// Whether entry (a bare name) has the form of a temporary of the file named targetBase, made by any
/// host and process.
bool IsTemporaryOf(const std::string& entry, const std::string& targetBase);
/// Follows symbolic links to the file they name, as a save does; a path that does not exist (yet) is the
/// answer itself. 0 or ELOOP, or the errno of a link that cannot be read.
int ResolveLinks(std::string path, std::string& resolved);
/// Removes the temporaries of target left by ended processes of this host.
void RemoveStaleTemps(const std::string& target);
/// Creates a new temporary beside target under a name of its own (O_EXCL, links not followed); answers
/// its handle or -errno.
int CreateNamedTemp(const std::string& target, int mode, std::string& temp);
/// The inode of a regular file (links not followed); 0 when there is none.
uint64_t FileId(const std::string& path);
/// Writes all count bytes to fd through the OS layer; 0 or -errno.
int WriteAll(int fd, const uint8_t* bytes, std::size_t count);
/// Flushes the folder of each file once (files of one folder side by side share a flush). 0, or the
/// errno of the first failure with failed set to the index of its file.
int FlushFoldersOf(const std::vector<std::string>& files, std::size_t& failed);

/// Fills in the size and digest of f's new contents, its temporary (no digest without a digest
/// function, or where none can be taken). 0 or the errno of a temporary that cannot be looked at.
int RecordNewContents(TRecordedFile& f, const TContentDigest& digest);
/// Writes the record of a group to recordPath under a temporary name, flushes it, renames it into place
/// and flushes its folder, before any of the group's renames. 0, or the errno of the failure (nothing of
/// the record then stays).
int WriteSaveRecord(const std::string& recordPath, const std::vector<TRecordedFile>& files);

}  // namespace qelta::platform_detail
