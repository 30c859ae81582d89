// Version texts parsed and compared, and command-line words read as parameters.
#include "fuzzinput.h"
#include "zef/common/zefcommandline.h"
#include "zef/common/zefversion.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  const QString text = Text(data, size);
  const qsizetype cut = text.indexOf(u'\n');
  // Only the first newline cuts: "1.2", newline, "1.3" compares 1.2 with 1.3, and further newlines
  // stay in the second text. Without a newline the second text is null.
  const QString first = cut < 0 ? text : text.left(cut);
  const QString second = cut < 0 ? QString() : text.mid(cut + 1);
  Refusable([&] { (void)zef::VersionToString(zef::ParseVersion(first)); });
  Refusable([&] { (void)zef::CompareVersions(first, second); });
  Refusable([&] { (void)zef::CompareVersion(zef::TzefVersion(1, 2, 3, 4), first); });
  Refusable([&] {
    zef::TzefCommandLine cl;
    // Empty parts are kept, so two newlines in a row yield an empty word, which is then also
    // looked up as a parameter name.
    const QStringList words = text.split(u'\n');
    cl.ParseParams(words);
    for (const QString &w : words) {
      (void)cl.ParamExists(w);
      (void)cl.GetParam(w);
      (void)cl.GetIsEmptyParam(w);
    }
  });
  return 0;
}
