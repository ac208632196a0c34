#pragma once
// korvanectl cfg save / cfg write: the settings data file commands of the program for scripts.
// main.cpp parses the options, searches and finds the unit; these do the rest on its context.
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {
struct CommandContext;
struct UnitRecord;
} // namespace korvane

namespace korvanectl {

// The help text of the two subcommands, in the form of korvanectl --help (a macro, so that it
// joins the help text's literal).
#define KORVANECTL_CFG_HELP \
    "  cfg save --mac MAC --file F.cfg\n" \
    "      Searches, reads the communication settings of the unit with that MAC address (Corvo ET5,\n" \
    "      Bream ET5, signal converter, Talus CCR/CCU) and saves them as the program's settings\n" \
    "      data file F.cfg (replaced whole when it exists).\n" \
    "      Exit 2: another family, a file that cannot be created or written (the reason is\n" \
    "      printed), settings longer than a file holds (512 bytes); 4: the unit did not answer.\n" \
    "  cfg write --mac MAC --file F.cfg [--yes]\n" \
    "      Searches, then writes the settings data file F.cfg back to the unit with that MAC\n" \
    "      address, adjusted for it as the program does (a Corvo ET5 takes its own MAC and its\n" \
    "      firmware's layout; a Talus CCR/CCU takes the settings under its present name and\n" \
    "      addresses, then after 7 s the name and addresses of the file by IP setting). A file\n" \
    "      saved from a unit of another firmware version is written only with --yes (the program\n" \
    "      asks first; its question is printed). Exit 2: the file cannot be read, is not the\n" \
    "      family's file, is cut short or malformed (nothing is sent), or --yes is missing;\n" \
    "      4: the unit answered with an error, or did not answer.\n"

// What korvanectl exits with (see --help).
inline constexpr int kCfgExitOk = 0;
inline constexpr int kCfgExitSocket = 1;
inline constexpr int kCfgExitUsage = 2;
inline constexpr int kCfgExitUnitError = 4;

// linkFailed: set by the context's reporter when the socket could not be set up or a receive
// failed (said already).
int RunCfgSave(korvane::CommandContext& context, const bool& linkFailed, const korvane::UnitRecord& unit,
               const QString& path);
// The file of cfg write, read before the search (a file that cannot be had costs no search);
// nullopt when it cannot be read (said).
std::optional<std::vector<std::uint8_t>> ReadCfgFile(const QString& path);
// `file`: what ReadCfgFile read.
int RunCfgWrite(korvane::CommandContext& context, const bool& linkFailed, const korvane::UnitRecord& unit,
                const QString& path, const std::vector<std::uint8_t>& file, bool yes);

} // namespace korvanectl
