// A submission's id, from the name of its file or folder as a learning-
// management system hands it out, or from a teacher's mapping file:
//   Moodle   "Lastname Firstname_12345_assignsubmission_file_" -> "Lastname Firstname_12345"
//            (the "_assignsubmission_PLUGIN_" end taken off)
//   Canvas   "lastnamefirstname_12345_67890_sol.c" and
//            "lastnamefirstname_LATE_12345_67890_sol.c" -> "lastnamefirstname"
//            (a name, then two numbers, then the file's own name)
//   anything else: the name itself, a source file's without its extension.
// A mapping file has one "NAME<TAB>ID" line per submission (NAME the file's
// or folder's name as handed out); its ids come first.
#pragma once

#include <map>
#include <string>

namespace factor::check {

using IdMap = std::map<std::string, std::string>;

// The id of a submission at path (its last component names it).
std::string submission_id(const std::string& path, const IdMap& mapping);

// The id that the mapping or a bulk-download name gives name (the rules
// above but the last), or "" where none applies: what a program's folder
// name becomes, so that a class has the same ids graded as sources or as
// programs.
std::string bulk_download_id(const std::string& name, const IdMap& mapping);

// The mapping that the file at path holds. Throws std::runtime_error.
IdMap read_id_map(const std::string& path);

}  // namespace factor::check
