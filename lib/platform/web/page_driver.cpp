// The page's frame driver, its files kept in local storage, and the end of
// a walk told to the page's script (the line over the canvas).
#include <emscripten.h>
#include <emscripten/html5.h>

#include "lib/platform/i_page.h"
#include "lib/platform/web/page.h"

namespace platform {
namespace {

// Hands the browser's main loop one stored callback at a time and stops the loop when that
// callback returns false. The speed flag set with the callback is what the display back end reads
// to thin out its presents. A finished walk leaves a restart function here, which the page's
// script can fire once.
bool asFastAsPossible = false;
bool (*pageFrame)(void*) = nullptr;
void* pageFrameData = nullptr;
void (*pageRestart)() = nullptr;

void runOneFrame() {
  EM_ASM({ if (Module['framePassed']) Module['framePassed'](); });
  // A true result keeps the loop alive; false, or no callback, clears the fast flag too, so later
  // presents are no longer thinned out.
  if (pageFrame != nullptr && pageFrame(pageFrameData)) return;
  pageFrame = nullptr;
  asFastAsPossible = false;
  emscripten_cancel_main_loop();
}

}  // namespace

namespace web {

bool framesAsFastAsPossible() { return asFastAsPossible; }

}  // namespace web

// Only the data pointer is kept, so what it points to must outlive the last frame.
void runPageFrames(bool (*frame)(void* data), void* data, bool fast) {
  asFastAsPossible = fast;
  pageFrame = frame;
  pageFrameData = data;
  // No simulated infinite loop: the caller returns normally, and the
  // browser calls the frames from then on.
  emscripten_set_main_loop(runOneFrame, 0, 0);
  // The timing can only be changed once a main loop exists, so this follows the call that sets it.
  if (fast) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

bool restoreFileFromBrowser(const std::string& key, const std::string& path) {
  return EM_ASM_INT(
             {
               var text = null;
               try {
                 // Reading storage can throw when the browser denies it; that counts as a failure,
                 // like a missing key.
                 text = window.localStorage.getItem(UTF8ToString($0));
               } catch (e) {
                 return 0;
               }
               if (text === null) return 0;
               var path = UTF8ToString($1);
               var folder = path.substring(0, path.lastIndexOf('/'));
               try {
                 FS.mkdirTree(folder);
                 FS.writeFile(path, text);
               } catch (e) {
                 return 0;
               }
               return 1;
             },
             key.c_str(), path.c_str()) != 0;
}

bool keepFileInBrowser(const std::string& key, const std::string& path) {
  return EM_ASM_INT(
             {
               try {
                 // The file is read as UTF-8 text, so this suits text files, not arbitrary bytes.
                 var text = FS.readFile(UTF8ToString($1), {encoding : 'utf8'});
                 window.localStorage.setItem(UTF8ToString($0), text);
               } catch (e) {
                 return 0;
               }
               return 1;
             },
             key.c_str(), path.c_str()) != 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void vantorelRestartWalk() {
  void (*restart)() = pageRestart;
  // Cleared before the call, so a second request does nothing and a restart function that ends in
  // pageWalkEnded can store its successor.
  pageRestart = nullptr;
  if (restart != nullptr) restart();
}

void pageWalkEnded(int status, void (*restart)()) {
  pageRestart = restart;
  if (web::pointerLocked()) emscripten_exit_pointerlock();
  EM_ASM({ if (Module['walkEnded']) Module['walkEnded']($0); }, status);
}

}  // namespace platform
