// Build tool: packs db/schema and db/seed into the schema-upgrade file.
//   orvena_sqlpack <schema folder> <seed folder> <output file>
#include "zef/common/zefexception.h"
#include "zef/database/zefschemascriptpacker.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: orvena_sqlpack <schema folder> <seed folder> <output file>\n");
    return 2;
  }
  try {
    zef::TzefSchemaScriptPacker::Pack(args[1], args[2], args[3]);
  } catch (const zef::Exception &e) {
    std::fprintf(stderr, "orvena_sqlpack: %s\n", e.Message().toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
