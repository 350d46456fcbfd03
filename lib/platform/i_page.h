// The page a web build runs in: its frames come from the browser, one call
// per animation frame, since a page must return to the browser between
// frames; files can be kept in the browser's local storage between visits;
// and the page is told when a walk has ended. Only the web back end
// implements these.
#pragma once

#include <string>

namespace platform {

// Calls frame(data) once per animation frame (or, when asFastAsPossible,
// as often as the browser lets the page run, for timing) until it returns
// false. Returns at once; the calls begin after the caller returns to the
// browser.
void runPageFrames(bool (*frame)(void* data), void* data, bool asFastAsPossible);

// The text the browser keeps under key is written to path (its folders
// made), when it keeps one; false when it has none.
bool restoreFileFromBrowser(const std::string& key, const std::string& path);
// The file at path is kept by the browser under key; false when it cannot
// be read or the browser refuses it.
bool keepFileInBrowser(const std::string& key, const std::string& path);

// The walk has ended with this exit status; the page shows its line and
// starts the walk again on the next click (calling restart).
void pageWalkEnded(int status, void (*restart)());

}  // namespace platform
