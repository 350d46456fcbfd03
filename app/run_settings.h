// The settings of one run of the walk: read from the settings file at start
// (unless a demo is played back, or --no-config), with the command line's
// settings over them for this run, handed to the entry, and written back at
// a normal end with what the user changed during the walk.
#pragma once

#include <string>

#include "app/options.h"
#include "app/settings_table.h"
#include "lib/settings/settings_file.h"

// What the entry starts the walk from, and what the walk ended with.
struct EntrySettings {
  WalkValues start;  // the walk starts from these
  WalkValues atEnd;  // set by the entry when its loop ended; empty when it never ran
  // Lines of the settings file that were not used (each one said on stderr).
  int unusedLines = 0;
};

struct RunSettings {
  bool useFile = false;
  settings::SettingsFile file;
  WalkValues fromFile;  // as the file gave them (the defaults for what it lacks)
  EntrySettings entry;
};

// $XDG_CONFIG_HOME/vantorel/vantorel.conf, or ~/.config/vantorel/vantorel.conf;
// empty when neither folder is known.
std::string userSettingsPath();

// Reads the file when readFile is set and the options do not forbid it
// (--config names it, else the user's own), each fault on one line of
// stderr, then puts the command line's settings over the values.
void prepareRunSettings(const ProgramOptions& options, bool readFile, RunSettings& run);

// At a normal end: the file gets the values the user changed during the
// walk (under the rules of lib/settings/settings_file.h). A failure is one
// line on stderr; the walk's status does not change.
void finishRunSettings(const RunSettings& run);
