// The two globals the image layer uses, the error sink and the file loader,
// in their order of construction, for tests that need nothing else.
#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"

KRVErrorSink errorSink;
KRVFileLoader fileLoader;
