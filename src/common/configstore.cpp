/*
 * Carries settings objects between memory and their stores. Objects become XML text or bytes and
 * are read back from either form, while separate helpers move the value through a data set row or
 * write it to a file. Null or missing rows are reported by a false result, file failures by an
 * exception.
 */
#include "configstore.h"

#include "zef/common/serializerxml.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QDir>
#include <QSaveFile>

namespace configstore {

namespace {
const QString kEncoding = QStringLiteral("iso-8859-2");
}

QString ToXml(zef::TObject *AObject, bool AFormatted)
{
  return zef::XMLSerialize(AObject, AFormatted, false, kEncoding);
}

QByteArray ToBytes(zef::TObject *AObject, bool AFormatted, bool ACompressed)
{
  zef::TzefSerializerXML s;
  s.SetFormated(AFormatted);
  s.SetCrypt(ACompressed);
  s.SetEncoding(kEncoding);
  return s.SerializeToBytes(AObject);
}

void FromValue(zef::TObject *AObject, const zef::Variant &AValue)
{
  zef::TzefSerializerXML s;
  // The variant's own type picks the reader: bytes go in undecoded, all else is taken as text.
  if (AValue.IsBytes())
    s.DeserializeFromBytes(AObject, AValue.AsBytes());
  else
    s.Deserialize(AObject, AValue.AsString());
}

bool ReadParameters(const zef::TzefDataSet &ADataSet, zef::Variant &AValue)
{
  if (!ADataSet.Active() || ADataSet.IsEmpty())
    return false;
  const zef::TzefField &f = ADataSet.FieldByName(QStringLiteral("PARAMETERS"));
  if (f.IsNull())
    return false;
  AValue = f.Value();
  return true;
}

void WriteParameters(zef::TzefDataSet &ADataSet, const QString &AXml, const std::function<void()> &ACommit)
{
  // A caller's edit or insert in progress is kept, so its other field changes are posted together
  // with this one.
  if (!ADataSet.IsEditing())
    ADataSet.Edit();
  ADataSet.FieldByName(QStringLiteral("PARAMETERS")).SetAsString(AXml);
  ADataSet.Post();
  if (ACommit)
    ACommit();
}

void WriteOwnerOnlyFile(const QString &AFileName, const QByteArray &ABytes)
{
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly))
    ZEF_RAISE(zef::EFCreateError, QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, f.errorString()));
  // The temporary file gets the mode before any secret is written into it; the rename
  // keeps it.
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A short write skips the commit, and without a commit QSaveFile leaves the previous file as it
  // was.
  if (f.write(ABytes) != ABytes.size() || !f.commit())
    ZEF_RAISE(zef::EFCreateError, QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, f.errorString()));
}

bool ForceDirectories(const QString &APath)
{
  if (APath.isEmpty())
    return false;
  return QDir().mkpath(APath);
}

} // namespace configstore
