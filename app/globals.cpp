// The five library globals of the program, in their order of construction:
// window, screen, input, error sink, file loader. They live in one translation
// unit so that this order holds; they are destroyed in the reverse order after
// the entry returns. Each constructor only sets fields.
#include "lib/diag/error_sink.h"
#include "lib/display/screen.h"
#include "lib/image/file_loader.h"
#include "lib/input/input.h"
#include "lib/input/window.h"

KRVWindow window;
KRVScreen screen;
KRVInput input;
KRVErrorSink errorSink;
KRVFileLoader fileLoader;
