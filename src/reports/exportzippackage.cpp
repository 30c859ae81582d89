/*
 * Builds a zip archive in memory from entries collected beforehand. Add only queues names and
 * bytes; Bytes creates the archive in a libzip buffer, closes it, and reads the buffer back. Bytes
 * leaves the entries as they are, so it can be called again.
 */
#include "exportzippackage.h"

#include "exportfilter.h"

#include <zip.h>

namespace zef::report {

namespace {

// Copies the message before zip_error_fini releases the error that owns it; callers must free
// their own libzip objects first, since this does not return.
[[noreturn]] void Fail(zip_error_t *AError)
{
  const QString text = QString::fromUtf8(zip_error_strerror(AError));
  zip_error_fini(AError);
  ZEF_RAISE(EReportExportError, QStringLiteral("A tömörített dokumentum nem készíthető el: %1").arg(text));
}

} // namespace

void TExportZipPackage::Add(const QString &AName, const QByteArray &ABytes, bool AStored)
{
  FEntries.push_back({AName, ABytes, AStored});
}

QByteArray TExportZipPackage::Bytes() const
{
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer)
    Fail(&error);
  zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    // A failed open leaves the buffer with the caller, so it is freed here.
    zip_source_free(buffer);
    Fail(&error);
  }
  // zip_close and zip_discard each drop one reference to the source; this extra one keeps the
  // buffer alive and is released by the zip_source_free calls below.
  zip_source_keep(buffer); // read back after the archive is closed
  auto failArchive = [&] {
    // The error lives inside the archive, so it is copied before zip_discard destroys it.
    zip_error_set(&error, zip_error_code_zip(zip_get_error(archive)), zip_error_code_system(zip_get_error(archive)));
    zip_discard(archive);
    zip_source_free(buffer);
    Fail(&error);
  };
  for (const TEntry &e : FEntries) {
    // The entries' bytes live in FEntries until the archive is closed below.
    zip_source_t *src = zip_source_buffer(archive, e.Bytes.constData(), zip_uint64_t(e.Bytes.size()), 0);
    const QByteArray name = e.Name.toUtf8();
    const zip_int64_t index = src ? zip_file_add(archive, name.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // The archive takes over src only when the add succeeds.
      if (src)
        zip_source_free(src);
      failArchive();
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index), e.Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
      failArchive();
  }
  if (zip_close(archive) != 0)
    failArchive();

  QByteArray bytes;
  if (zip_source_open(buffer) != 0) {
    zip_source_free(buffer);
    ZEF_RAISE(EReportExportError, QStringLiteral("A tömörített dokumentum nem olvasható vissza."));
  }
  zip_source_seek(buffer, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(buffer);
  zip_source_seek(buffer, 0, SEEK_SET);
  bytes.resize(qsizetype(std::max<zip_int64_t>(0, size)));
  const zip_int64_t read = zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  if (read != size)
    ZEF_RAISE(EReportExportError, QStringLiteral("A tömörített dokumentum nem olvasható vissza."));
  return bytes;
}

} // namespace zef::report
