// Drive and file tests shared by both programs, over the DOS services.
#pragma once

#include <string>

// A drive's kind, 0 to 11: 0 360K, 1 720K, 2 1.2M, 3 1.44M, 4 other diskette,
// 5 diskette media byte with a FAT not 2 sectors long, 6 fixed disk, 7 single
// FAT, 8 letter standing for another drive, 9 unknown, 10 invalid, 11
// network.
using DriveClass = int;

void SelectDriveLetter(char letter);
char CurrentDriveLetter();
bool DriveIsValid(char letter);
// The class of a drive; answeredFor is the letter of the drive DOS answered
// for (class 8), otherwise the letter as passed.
DriveClass ClassifyDrive(char letter, char& answeredFor);
bool IsPlainFile(const std::string& path);
// Looks for a file in the current directory, the running program's
// directory, then along PATH; foundName is the name it was found under (the
// name as given when not found).
bool FindOnPath(const std::string& name, std::string& foundName);
