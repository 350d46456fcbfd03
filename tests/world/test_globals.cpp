// The two globals the world layer reaches through the layers below it: the
// error sink and the file loader (the window, screen and input globals are
// not needed here).
#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"

KRVErrorSink errorSink;
KRVFileLoader fileLoader;
