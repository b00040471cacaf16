#pragma once
// Unit CleanUp: a one-time clean-up of the user root that an installation or update ships as
// "CleanUp.xml" (root "CleanUp": "Version" and eight flags "1"/"0").
//
// Removal stays inside the given folder: symbolic links are never followed nor removed, a target
// folder that is a link or resolves outside the folder is skipped, and only ordinary files
// (not hidden dot files) match a mask. Masks are compared without regard to case.
#include <string>
#include <vector>

// Version of "CleanUp.xml" in Folder (a trailing separator is ignored); -1 when the file is
// missing, unreadable, not a "CleanUp" document, or "Version" is missing or not an integer.
int GetCleanUpVersion(const std::string& Folder);

// Applies the flags of Folder's "CleanUp.xml" to Folder. False when the file is missing or an
// error stops the removal; true otherwise (also for a file that does not parse: nothing removed).
bool DoCleanUp(const std::string& Folder);

// What Folder's "CleanUp.xml" would remove, one untranslated text per true flag in the order
// DoCleanUp applies them (context "CleanUp"); empty without a file or without a true flag.
std::vector<std::string> CleanUpSteps(const std::string& Folder);

// Whether a file name matches a mask of "*" and "?" without regard to case.
bool MatchesMask(const std::string& Name, const std::string& Mask);
