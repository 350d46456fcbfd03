// The error sink and file loader of the checker, the only globals that image
// loading and the textures use.
#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"

KRVErrorSink errorSink;
KRVFileLoader fileLoader;
