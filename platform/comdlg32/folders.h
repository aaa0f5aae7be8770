// The folders and files the file dialogs list, read from the root's
// folders, and the paths they build.
#pragma once

#include <string>
#include <vector>

namespace winplat::comdlg {

// "C:" ... for each drive folder of the root.
std::vector<std::u16string> Drives();
bool IsFolder(const std::u16string& path);
bool IsFile(const std::u16string& path);
// Names in a folder, sorted without regard to case: its folders, and its
// files matching one of the ';'-separated patterns ("*.vst;*.txt").
std::vector<std::u16string> SubFolders(const std::u16string& folder);
std::vector<std::u16string> Files(const std::u16string& folder, const std::u16string& patterns);
bool HasWildcards(const std::u16string& text);
// A typed name made a full path: absolute ("C:\a"), from the drive's root
// ("\a") or from the folder; "." and ".." taken out. "" when it leaves
// the drive or names no drive.
std::u16string Resolve(const std::u16string& folder, const std::u16string& typed);
// The folder of a full path with its trailing backslash only for a drive
// root ("C:\"), and the name after it.
std::u16string FolderOf(const std::u16string& path);
std::u16string NameOf(const std::u16string& path);

}  // namespace winplat::comdlg
