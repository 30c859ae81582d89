// The settings storage on a file or a field from elsewhere: restored into a parameter set
// with groups of both path shapes, then stored back over it, in the INI, XML and JSON forms.
#include "fuzzinput.h"
#include "zef/common/storage.h"
#include "zef/common/zefcustomparameters.h"

using namespace zef;

namespace {

// Gives the set known values before a restore: an integer, a text, a fraction, a boolean and a
// 64-bit integer, under a plain group name and under a path with an attribute condition.
void Fill(TzefCustomParameters &p)
{
  const QString form = QStringLiteral("Forms/Form[@name='frmExample']");
  p.DefineGroup(QStringLiteral("Parameters"));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(800));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Caption"), Variant(QStringLiteral("Termékek")));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Ratio"), Variant(12.5));
  p.DefineGroup(form);
  p.WriteParameter(form, QStringLiteral("Visible"), Variant(true));
  p.WriteParameter(form, QStringLiteral("Top"), Variant(int64_t(3)));
}

// The restore is a member pointer, but the store is a plain function, because the JSON store takes
// an extra argument that the lambda supplies to keep one signature.
struct FileForm
{
  const char *file;
  void (TzefCustomParameters::*restore)(const QString &);
  void (*store)(TzefCustomParameters &, const QString &);
};

// The position is the selector: 0 is INI, 1 is XML, 2 is JSON. A new entry also needs the form < 3
// test and the modulo in the entry point changed.
const FileForm FileForms[] = {
    {"input.ini", &TzefCustomParameters::RestoreFromIniFile, [](TzefCustomParameters &p, const QString &f) { p.StoreToIniFile(f); }},
    {"input.xml", &TzefCustomParameters::RestoreFromXMLFile, [](TzefCustomParameters &p, const QString &f) { p.StoreToXMLFile(f); }},
    {"input.json", &TzefCustomParameters::RestoreFromJSONFile,
     [](TzefCustomParameters &p, const QString &f) { p.StoreToJSONFile(f, true); }},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  const QByteArray bytes = Bytes(data + 1, size - 1);
  TzefCustomParameters p;
  Fill(p);
  // Width starts at 800 in Fill, so writing 801 gives the store a changed value even when the
  // restore was refused.
  const auto change = [&] { p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(801)); };
  // Remainders 0 to 2 go through a file, 3 through an XML field and 4 through a JSON field; a
  // first byte of 8 gives 3.
  const int form = data[0] % 5;
  if (form < 3) {
    const FileForm &f = FileForms[form];
    const QString file = WriteInput(f.file, bytes);
    Refusable([&] { (p.*f.restore)(file); });
    change();
    Refusable([&] { f.store(p, file); });
    return 0;
  }
  const QString field = QStringLiteral("BEALLITAS");
  TzefStorageBuffer record;
  record.SetField(field, bytes);
  if (form == 3) {
    Refusable([&] { p.RestoreFromXMLDB(field, &record); });
    change();
    Refusable([&] { p.StoreToXMLDB(field, &record); });
  } else {
    Refusable([&] { p.RestoreFromJSONDB(field, &record); });
    change();
    Refusable([&] { p.StoreToJSONDB(field, &record, false); });
  }
  return 0;
}
