// The two globals the renderer reaches through the layers below it: the
// error sink and the file loader.
#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"

KRVErrorSink errorSink;
KRVFileLoader fileLoader;
