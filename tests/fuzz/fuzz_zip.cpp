// Unpacking an archive from elsewhere into a folder of its own, under a small limit.
#include "fuzzinput.h"
#include "zef/common/zefzipfile.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  const QString zip = WriteInput("input.zip", Bytes(data, size));
  const QString dest = WorkDir().filePath(QStringLiteral("unpacked"));
  Refusable([&] { zef::TzefZipFile::ExtractToDirectory(zip, dest, 64 * 1024 * 1024); });
  // nothing may land outside the target folder
  const QStringList left = QDir(WorkDir().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString &name : left)
    if (name != QStringLiteral("input.zip") && name != QStringLiteral("unpacked"))
      __builtin_trap();
  QDir(dest).removeRecursively();
  return 0;
}
