// The settings storage on a file or a field from elsewhere: restored into a parameter set
// with groups of both path shapes, then stored back over it, in the INI, XML and JSON forms.
#include "fuzzinput.h"
#include "zef/common/storage.h"
#include "zef/common/zefcustomparameters.h"

using namespace zef;

namespace {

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  const QByteArray bytes = Bytes(data + 1, size - 1);
  TzefCustomParameters p;
  Fill(p);
  switch (data[0] % 5) {
  case 0: {
    const QString file = WriteInput("input.ini", bytes);
    Refusable([&] { p.RestoreFromIniFile(file); });
    p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(801));
    Refusable([&] { p.StoreToIniFile(file); });
    break;
  }
  case 1: {
    const QString file = WriteInput("input.xml", bytes);
    Refusable([&] { p.RestoreFromXMLFile(file); });
    p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(801));
    Refusable([&] { p.StoreToXMLFile(file); });
    break;
  }
  case 2: {
    const QString file = WriteInput("input.json", bytes);
    Refusable([&] { p.RestoreFromJSONFile(file); });
    p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(801));
    Refusable([&] { p.StoreToJSONFile(file, true); });
    break;
  }
  case 3: {
    TzefStorageBuffer record;
    record.SetField(QStringLiteral("BEALLITAS"), bytes);
    Refusable([&] { p.RestoreFromXMLDB(QStringLiteral("BEALLITAS"), &record); });
    p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(801));
    Refusable([&] { p.StoreToXMLDB(QStringLiteral("BEALLITAS"), &record); });
    break;
  }
  default: {
    TzefStorageBuffer record;
    record.SetField(QStringLiteral("BEALLITAS"), bytes);
    Refusable([&] { p.RestoreFromJSONDB(QStringLiteral("BEALLITAS"), &record); });
    p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(801));
    Refusable([&] { p.StoreToJSONDB(QStringLiteral("BEALLITAS"), &record, false); });
    break;
  }
  }
  return 0;
}
