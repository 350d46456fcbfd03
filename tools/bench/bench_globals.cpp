// The error sink and file loader of the benchmark, the only globals that
// image loading and the renderer use.
#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"

KRVErrorSink errorSink;
KRVFileLoader fileLoader;
