// libFuzzer target for the saved-report loader. Every input is tried twice: as a whole file, and as a
// body behind a header made for it (first byte: page count), so the fuzzer also gets past the checksum.
#include "QrpFile.h"
#include "QrpFormat.h"

#include <cstdlib>

namespace {

void check(const QByteArray &bytes)
{
    Reports::PageStore store;
    QString error;
    if (!Reports::QrpFile::fromBytes(bytes, &store, &error)) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return;
    }
    // What was accepted writes back to a file that reads the same.
    const QByteArray again = Reports::QrpFile::toBytes(store);
    Reports::PageStore reloaded;
    if (!Reports::QrpFile::fromBytes(again, &reloaded, &error) || reloaded.pageCount() != store.pageCount()
        || Reports::QrpFile::toBytes(reloaded) != again)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(bytes);
    if (size > 0)
        check(Reports::QrpFormat::withHeader(bytes.mid(1), quint8(bytes.at(0)) % 4));
    return 0;
}
