// The texts and exit statuses that both programs share, each in one place.
// The report texts, the error message, the help text, the announcement and
// the trail, and the statuses 0 and 100, are fixed by the assignment byte for
// byte; the status 1 and the messages about system failures (write errors,
// exhausted memory) are ours.
#pragma once

#include <string_view>

namespace factor {

inline constexpr int kStatusSuccess = 0;
inline constexpr int kStatusInvalidInput = 100;
// Standard output could not be written, or memory ran out.
inline constexpr int kStatusSystemError = 1;

inline constexpr std::string_view kErrorMessage = "Error: Chybny vstup!\n";
static_assert(kErrorMessage.size() == 21);

inline constexpr std::string_view kHeaderPrefix = "Prvociselny rozklad cisla ";
inline constexpr std::string_view kHeaderSuffix = " je:\n";
inline constexpr std::string_view kFactorSeparator = " x ";
// Stands before a cofactor when no prime factor below the bound was found.
inline constexpr std::string_view kNoFactorPrefix = "1 x ";
// The line that ends every instance.
inline constexpr const char* kTerminatorLine = "0\n";

// Help text and announcement; each %s takes the text named beside it.
inline constexpr const char* kHelpTitleFormat =
    "Generator and reference solution of the HW%s\n";  // label
inline constexpr const char* kHelpUsage = "Usage:\n";
inline constexpr const char* kHelpSynopsisFormat = "%s [-generate] [-h]\n";  // program name
inline constexpr const char* kHelpGeneratorFormat =
    "Generator is enabled by -generate argument and produce a random instance of the HW%s\n";  // label
inline constexpr const char* kHelpProgramName =
    "Generator is also invoked if the program binary contains \"gener\" string, e.g., using "
    "symbolic link such as generate\n";
inline constexpr const char* kHelpOption = "-h prints this help message\n";
inline constexpr const char* kAnnouncementFormat =
    "Generate a random instance for HW%s\n";  // label

// The long generator's trail: the announcement (%d numbers, %s one of the
// two nouns), a dot per attempt, the ordinal of each accepted number.
inline constexpr const char* kTrailAnnouncementFormat = "Generate %d possibly large %s";
inline constexpr const char* kTrailNumber = "number";
inline constexpr const char* kTrailNumbers = "numbers";
inline constexpr char kTrailAttempt = '.';

// System failures, each with the program's name (and the system's reason).
inline constexpr const char* kWriteErrorReasonFormat = "%s: write error: %s\n";
inline constexpr const char* kWriteErrorFormat = "%s: write error\n";
inline constexpr const char* kMemoryExhaustedFormat = "%s: memory exhausted\n";

inline constexpr const char* kGeneratorNameMark = "gener";
inline constexpr const char* kGenerateArgument = "-generate";
inline constexpr const char* kHelpArgument = "-h";

}  // namespace factor
