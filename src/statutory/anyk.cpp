/*
 * Builds and writes the XML import file of the ANYK form filler. Field definitions map a form and
 * an internal code to the identifier the XML needs; exporters fill a tree of forms, pages and
 * field values, and WriteTo() joins the two. TAnyk::CreateExport drives this: it makes an
 * exporter, lets BuildForms() fill it, stops on cancellation or errors, and then loads the
 * definitions and writes the file. The registry gives the exporter, configuration and view
 * factories for a form type and year. Small helpers for folders, rounding and addresses close the
 * code.
 */
#include "anyk.h"

#include "anykconfig.h"

#include "common/appconfig.h"
#include "registers/money/kerekit.h"
#include "shell/shellsql.h"
#include "zef/common/ansicodepage.h"
#include "zef/common/encryption/des.h"
#include "zef/common/datetime.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QBuffer>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamWriter>

#include <algorithm>

// Returns a reference, so a caller can replace the phrase for the whole process. Loading,
// Encrypt() and Decrypt() all use it, so a file has to be read with the phrase it was written
// with.
QString &AnykDefinitionsPassPhrase()
{
  static QString phrase = QStringLiteral("qmzu");
  return phrase;
}

// ---------------------------------------------------------------- definitions

namespace {

// Tries the encodings from the surest sign to the weakest: a byte-order mark, then UTF-8 if it
// decodes without error, then the ANSI code page. ANSI must come last, because almost any bytes
// can be read that way and bad UTF-8 would go unnoticed.
QString decodeDefinitionText(const QByteArray &ABytes)
{
  if (ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
    return zef::DecodeWithByteOrderMark(ABytes);
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString s = utf8.decode(ABytes);
  if (!utf8.hasError())
    return s;
  return zef::AnsiToString(ABytes);
}

// The columns of a definitions line: split at commas after leading commas are skipped.
QStringList definitionColumns(const QString &ALine)
{
  // For ",,A,5" the columns are "A" and "5". Empty columns after the first filled one are kept,
  // since the fields are found by position.
  int start = 0;
  while (start < ALine.size() && ALine.at(start) == u',')
    ++start;
  return ALine.mid(start).split(u',');
}

} // namespace

// A missing or unreadable file raises before anything is cleared, so definitions loaded earlier
// survive it. Errors found later, in the content, leave the lists empty.
void TanykDefinitions::LoadDefinitions(const QString &AFileName)
{
  QFile f(AFileName);
  if (!QFileInfo::exists(AFileName))
    ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem található:\r\n%1").arg(AFileName));
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem nyitható meg:\r\n%1").arg(AFileName));
  LoadDefinitions(f, QFileInfo(AFileName).fileName());
}

// Decrypts the whole stream into memory, decodes it and passes the lines on. A failed decryption
// clears the earlier definitions and is reported under the source's name in place of the cipher's
// own message.
void TanykDefinitions::LoadDefinitions(QIODevice &AStream, const QString &ASourceName)
{
  QBuffer plain;
  plain.open(QIODevice::ReadWrite);
  try {
    zef::DecryptCipherStream(&AStream, &plain, 4, AnykDefinitionsPassPhrase(), 2);
  } catch (const zef::Exception &) {
    FDefinitions.clear();
    FOrder.clear();
    ZEF_RAISE(EANYKException, QStringLiteral("A(z) \"%1\" mezőazonosító-fájl nem fejthető vissza!").arg(ASourceName));
  }
  const QString text = decodeDefinitionText(plain.data());
  QStringList lines = text.split(u'\n');
  for (QString &l : lines)
    if (l.endsWith(u'\r'))
      l.chop(1);
  // A line break at the end of the file leaves one empty piece after the split, which is not a
  // line.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  LoadDefinitions(lines, ASourceName);
}

// Reads one definition per line, replacing all earlier ones. The load is all or nothing: the first
// bad line empties both lists and raises. Line numbers in messages count from 1 and include
// skipped and blank lines, so they agree with a text editor.
void TanykDefinitions::LoadDefinitions(const QStringList &AList, const QString &ASourceName)
{
  FDefinitions.clear();
  FOrder.clear();
  const auto fail = [&](int ALineNo, const QString &AReason) {
    FDefinitions.clear();
    FOrder.clear();
    ZEF_RAISE(EANYKException, QStringLiteral("A(z) \"%1\" mezőazonosító-fájl %2. sora hibás: %3")
                                  .arg(ASourceName)
                                  .arg(ALineNo)
                                  .arg(AReason));
  };
  for (int i = std::max(0, FSkipLines); i < AList.size(); ++i) {
    const QString line = AList.at(i).trimmed();
    if (line.isEmpty())
      continue;
    const QStringList c = definitionColumns(line);
    if (c.size() > 10)
      fail(i + 1, QStringLiteral("több mint tíz oszlopa van."));
    // Columns missing at the end of a short line read as empty, so optional ones can be left off.
    const auto col = [&c](int AIndex) { return AIndex < c.size() ? c.at(AIndex).trimmed() : QString(); };
    // An empty optional number becomes 0, while text that is no integer is an error even in an
    // optional column. fail() raises, so v is returned only after a good conversion.
    const auto number = [&](int AIndex, const char *AName, bool ARequired) {
      const QString t = col(AIndex);
      if (t.isEmpty() && !ARequired)
        return 0;
      bool ok = false;
      const int v = t.toInt(&ok);
      if (!ok)
        fail(i + 1, QStringLiteral("a(z) %1 nem szám: \"%2\".").arg(QString::fromUtf8(AName), t));
      return v;
    };
    TanykDefinition d;
    d.Form = col(0);
    if (d.Form.isEmpty())
      fail(i + 1, QStringLiteral("hiányzik a nyomtatvány azonosítója."));
    d.InternalCode = number(1, "mezőkód", true);
    d.DisplayText = col(2);
    const QString type = col(3);
    d.DataType = type.isEmpty() ? QChar() : type.at(0);
    d.MaxLen = number(4, "hossz", false);
    d.Page = col(5);
    d.Line = number(6, "sor", false);
    d.Column = number(7, "oszlop", false);
    d.IsDynamic = col(8) == QLatin1String("T");
    d.EAzon = col(9);
    const QString key = Key(d.Form, d.InternalCode);
    if (FDefinitions.contains(key))
      fail(i + 1, QStringLiteral("a(z) %1 mező már szerepelt.").arg(key));
    // The map holds the position in FOrder, and the current size is the index the next push_back
    // fills, so the two lines must stay in this order. FOrder keeps the sequence of the file for
    // GetKey() and Search().
    FDefinitions.insert(key, int(FOrder.size()));
    FOrder.push_back(d);
  }
}

// Gives an empty string for an unknown field. A dynamic identifier has its run of X replaced by
// the page number padded with zeros: "0AXXXX01A" on page 12 gives n = 4, "0012" and so
// "0A001201A". The X characters must stand side by side, because n characters are replaced from
// the first one on.
QString TanykDefinitions::Eazon(const QString &AFormIdent, int AKey, int APageNumber) const
{
  const auto it = FDefinitions.constFind(Key(AFormIdent, AKey));
  if (it == FDefinitions.constEnd())
    return QString();
  const TanykDefinition &d = FOrder[size_t(*it)];
  QString result = d.EAzon;
  if (!d.IsDynamic)
    return result;
  const int n = int(result.count(u'X'));
  if (n <= 0)
    return result;
  QString number = QString::number(APageNumber).rightJustified(n, u'0');
  number.truncate(n); // a longer number keeps only its first n digits
  result.replace(result.indexOf(u'X'), n, number);
  return result;
}

// The reverse lookup, from a place on a page to the internal code. It walks the list in file order
// and takes the first match; without one AKey keeps its value, so the result has to be tested.
bool TanykDefinitions::GetKey(const QString &AFormIdent, const QString &APageIdent, int ALine, int AColumn,
                              int &AKey) const
{
  for (const TanykDefinition &d : FOrder)
    if (d.Form == AFormIdent && d.Page == APageIdent && d.Line == ALine && d.Column == AColumn) {
      AKey = d.InternalCode;
      return true;
    }
  return false;
}

bool TanykDefinitions::KeyExists(const QString &AFormIdent, int AKey) const
{
  return FDefinitions.contains(Key(AFormIdent, AKey));
}

// Returns a copy of the first definition the function accepts, or the cleared record if it accepts
// none.
TanykDefinition TanykDefinitions::Search(const TDefinitionSearch &ASearchProc) const
{
  for (const TanykDefinition &d : FOrder)
    if (ASearchProc(d))
      return d;
  return TanykDefinition::Clear();
}

namespace {

// The output goes through QSaveFile, which replaces the target only at commit(). If the cipher
// raises, the object is destroyed without a commit and an existing output file stays as it was.
void cipherFile(const QString &AIn, const QString &AOut, uint8_t AMode)
{
  QFile in(AIn);
  if (!in.open(QIODevice::ReadOnly))
    ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem található:\r\n%1").arg(AIn));
  QSaveFile out(AOut);
  if (!out.open(QIODevice::WriteOnly))
    ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem írható:\r\n%1").arg(AOut));
  zef::DecryptCipherStream(&in, &out, AMode, AnykDefinitionsPassPhrase(), 2);
  if (!out.commit())
    ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem írható:\r\n%1").arg(AOut));
}

} // namespace

void TanykDefinitions::Encrypt(const QString &AInputFileName, const QString &AOutputFileName)
{
  cipherFile(AInputFileName, AOutputFileName, 1);
}

void TanykDefinitions::Decrypt(const QString &AInputFileName, const QString &AOutputFileName)
{
  cipherFile(AInputFileName, AOutputFileName, 3);
}

// ---------------------------------------------------------------- values

TAnykValue TAnykValue::Make(TKind AKind, const QString &AText, int64_t AInt, zef::Currency AFloat, const QDateTime &AWhen)
{
  TAnykValue v;
  v.FKind = AKind;
  v.FText = AText;
  v.FInt = AInt;
  v.FFloat = AFloat;
  v.FDateTime = AWhen;
  return v;
}
TAnykValue TAnykValue::Text(const QString &AValue) { return Make(TKind::vkText, AValue); }
TAnykValue TAnykValue::Integer(int64_t AValue) { return Make(TKind::vkInteger, {}, AValue); }
TAnykValue TAnykValue::Float(zef::Currency AValue) { return Make(TKind::vkFloat, {}, 0, AValue); }
TAnykValue TAnykValue::Boolean(bool AValue) { return Make(TKind::vkBoolean, {}, AValue ? 1 : 0); }
TAnykValue TAnykValue::Date(const QDate &AValue) { return Make(TKind::vkDate, {}, 0, {}, QDateTime(AValue, QTime(0, 0))); }
TAnykValue TAnykValue::Time(const QTime &AValue)
{
  // The fixed date is day zero of the Delphi date type. With the same date in every time value,
  // two of them are equal exactly when their times are.
  return Make(TKind::vkTime, {}, 0, {}, QDateTime(QDate(1899, 12, 30), AValue));
}
TAnykValue TAnykValue::DateTime(const QDateTime &AValue) { return Make(TKind::vkDateTime, {}, 0, {}, AValue); }
TAnykValue TAnykValue::Enum(int AOrdinal) { return Make(TKind::vkEnum, {}, AOrdinal); }

// Kinds without a whole-number meaning, such as text and dates, give 0 and not an error. A
// fraction is cut off, so 12.75 gives 12.
int64_t TAnykValue::AsInteger() const
{
  switch (FKind) {
  case TKind::vkInteger:
  case TKind::vkEnum:
  case TKind::vkBoolean:
    return FInt;
  case TKind::vkFloat:
    return FFloat.Trunc();
  default:
    return 0;
  }
}

// Gives the text written into the XML. False is written as nothing and true as "X"; an enum has no
// text of its own either, so a caller who needs one must store it as text.
QString TAnykValue::Format(QChar ADecimal) const
{
  switch (FKind) {
  case TKind::vkEmpty:
  case TKind::vkEnum:
    return QString();
  case TKind::vkText:
    return FText;
  case TKind::vkInteger:
    return QString::number(FInt);
  case TKind::vkBoolean:
    return FInt ? QStringLiteral("X") : QString();
  case TKind::vkDate:
    return FDateTime.date().toString(QStringLiteral("yyyyMMdd"));
  case TKind::vkTime:
    return FDateTime.time().toString(QStringLiteral("HHmm"));
  case TKind::vkDateTime:
    // The date goes with the time: a time alone would not tell the day.
    return FDateTime.toString(QStringLiteral("yyyyMMddHHmm"));
  case TKind::vkFloat: {
    // "0.##": at most two decimals, halves away from zero, no trailing zeros.
    const zef::Currency r = KerekitCurrency(2, kmHalfUp, FFloat);
    if (r == zef::Currency())
      return QStringLiteral("0");
    return r.ToString(ADecimal);
  }
  }
  return QString();
}

// The kind takes part, so the text "1" and the integer 1 are different values.
bool operator==(const TAnykValue &A, const TAnykValue &B)
{
  return A.FKind == B.FKind && A.FText == B.FText && A.FInt == B.FInt && A.FFloat == B.FFloat &&
         A.FDateTime == B.FDateTime;
}

// ---------------------------------------------------------------- pages and forms

void TanykPage::AddField(int AFieldID, const TAnykValue &AValue, bool AAddNull)
{
  if (AValue.IsEmpty() && !AAddNull)
    return;
  FFieldList[AFieldID] = AValue;
}

// Adds to the field and stores the sum as an integer; a missing or empty field counts as 0, so 5
// followed by 3 gives 8. Zero without AAddNull creates no field. A value that is not numeric
// raises and stays unchanged.
void TanykPage::IncFieldValue(int AFieldID, int AFieldValue, bool AAddNull)
{
  if (AFieldValue == 0 && !AAddNull)
    return;
  int64_t value = AFieldValue;
  const auto it = FFieldList.find(AFieldID);
  if (it != FFieldList.end() && !it->second.IsEmpty()) {
    if (!it->second.IsNumeric())
      ZEF_RAISE(EANYKException, QStringLiteral("Fuknció: %1, Nem numerikus adat \"%2\" van a mezőben")
                                    .arg(QStringLiteral("IncFieldValue"), it->second.DisplayText()));
    value += it->second.AsInteger();
  }
  FFieldList[AFieldID] = TAnykValue::Integer(value);
}

bool TanykPage::GetFieldValue(int AFieldID, TAnykValue &AValue) const
{
  const auto it = FFieldList.find(AFieldID);
  if (it == FFieldList.end())
    return false;
  AValue = it->second;
  return true;
}

// Pages are numbered from 1 within their own ident: after A1, A2 and B1 a new A page gets 3. The
// highest number is used and not the count, so a gap cannot lead to a number given twice. It must
// be set before the move, which empties APage.
int TanykForm::DoAddObject(std::unique_ptr<TanykPage> APage)
{
  int highest = 0;
  for (const auto &p : FObjectList)
    if (p->PageIdent() == APage->PageIdent())
      highest = std::max(highest, p->PageNumber());
  APage->SetPageNumber(highest + 1);
  return TanykContainer<TanykPage>::DoAddObject(std::move(APage));
}

// The form keeps ownership of the page; the returned pointer is for filling it.
TanykPage *TanykForm::CreatePage(const QString &APageID)
{
  return GetObject(AddObject(std::make_unique<TanykPage>(APageID)));
}

// A page made here takes the next number of its ident, not APageNumber. Asking for the pages in
// sequence, 1, 2, 3, keeps the two equal.
TanykPage *TanykForm::GetPage(const QString &APageIdent, int APageNumber, bool ACreate)
{
  for (const auto &p : FObjectList)
    if (p->PageIdent() == APageIdent && p->PageNumber() == APageNumber)
      return p.get();
  return ACreate ? CreatePage(APageIdent) : nullptr;
}

void TanykForm::AddFormInformation(const QString &AName, const TAnykValue &AValue)
{
  FFormInformationList.emplace_back(AName, AValue);
}

// Adds a new form at each call, even if the ident and key are already present; use GetForm() first
// to continue an existing one.
TanykForm *TanykExport::CreateForm(const QString &AFormIdent, const QString &AFormVersion, const QString &AFormKey)
{
  return GetObject(AddObject(std::make_unique<TanykForm>(AFormIdent, AFormVersion, AFormKey)));
}

// An empty key matches any form of the ident, and the first one added is returned.
TanykForm *TanykExport::GetForm(const QString &AFormIdent, const QString &AFormKey) const
{
  for (const auto &f : FObjectList)
    if (f->FormIdent() == AFormIdent && (AFormKey.isEmpty() || f->FormKey() == AFormKey))
      return f.get();
  return nullptr;
}

// AFormIndex counts from 1 among the forms of this ident; 0, a negative or a too high index gives
// null.
TanykForm *TanykExport::GetForm(const QString &AFormIdent, int AFormIndex) const
{
  int n = 0;
  for (const auto &f : FObjectList)
    if (f->FormIdent() == AFormIdent && ++n == AFormIndex)
      return f.get();
  return nullptr;
}

QString TanykExport::Namespace() { return QStringLiteral("http://www.apeh.hu/abev/nyomtatvanyok/2005/01"); }

namespace {

// The header items of a form as nested elements: "adozo.nev" and "adozo.adoszam" share
// one "adozo".
struct TInfoNode
{
  QString Name, Text;
  bool Leaf = false;
  std::vector<TInfoNode> Children;
  // Finds or adds the group element of that name. Leaves are passed over, as they hold text and
  // not children. The pointer refers into Children and is good only until something is added to
  // the same list.
  TInfoNode *Child(const QString &AName)
  {
    for (TInfoNode &c : Children)
      if (!c.Leaf && c.Name == AName)
        return &c;
    Children.push_back(TInfoNode{AName, QString(), false, {}});
    return &Children.back();
  }
  void Write(QXmlStreamWriter &w) const
  {
    w.writeStartElement(Name);
    if (Leaf)
      w.writeCharacters(Text);
    for (const TInfoNode &c : Children)
      c.Write(w);
    w.writeEndElement();
  }
};

} // namespace

// Works in two passes: the first collects the fields without an identifier so they can be told
// before any output, the second writes the forms. The device must already be open for writing.
// Without format settings the decimal sign is a comma.
void TanykExport::WriteTo(QIODevice &ADevice, const TanykDefinitions &ADefinitions,
                          const TAnykFormatSettings *AFormatSettings,
                          const std::function<void(const QString &)> &AMessage) const
{
  const QChar decimal = AFormatSettings ? AFormatSettings->DecimalSeparator : QChar(u',');
  // The fields without an identifier are told in one message (the first 30 of them); they
  // are written with an empty identifier and the export goes on.
  QStringList missing;
  for (const auto &form : FObjectList)
    for (int p = 0; p < form->ObjectCount(); ++p) {
      const TanykPage *page = form->GetObject(p);
      for (const auto &[code, value] : page->Fields()) {
        const QString line = QStringLiteral("Nem található: ") + form->FormIdent() + QStringLiteral(" / ") + QString::number(code);
        // The lookup is made per page, as the identifier depends on the page number, but the
        // message text has no page in it. A field missing on several pages is therefore told once.
        if (ADefinitions.Eazon(form->FormIdent(), code, page->PageNumber()).isEmpty() && !missing.contains(line))
          missing << line;
      }
    }
  if (!missing.isEmpty() && AMessage) {
    // With 35 missing fields the message has 30 lines and a last one that counts the other 5.
    QStringList shown = missing.mid(0, 30);
    if (missing.size() > 30)
      shown << QStringLiteral("… és további %1 mező").arg(missing.size() - 30);
    AMessage(shown.join(QStringLiteral("\r\n")));
  }

  // Plain pointers are sorted, so the export's own list keeps its order. Forms go by ident, then
  // by SortText() in Hungarian order, and the stable sort leaves equal ones as they were added.
  std::vector<const TanykForm *> forms;
  for (const auto &f : FObjectList)
    forms.push_back(f.get());
  QCollator locale;
  QCollator hungarian{QLocale(QLocale::Hungarian, QLocale::Hungary)};
  hungarian.setCaseSensitivity(Qt::CaseSensitive);
  std::stable_sort(forms.begin(), forms.end(), [&](const TanykForm *A, const TanykForm *B) {
    const int c = locale.compare(A->FormIdent(), B->FormIdent());
    if (c != 0)
      return c < 0;
    return hungarian.compare(A->SortText(), B->SortText()) < 0;
  });

  // Written straight to the device, so writeStartDocument() must not be called; a second
  // declaration would make the XML invalid.
  ADevice.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>"); // the writer puts the line break
  QXmlStreamWriter w(&ADevice);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(1);
  w.writeStartElement(QStringLiteral("nyomtatvanyok"));
  w.writeDefaultNamespace(Namespace());
  for (const TanykForm *form : forms) {
    w.writeStartElement(QStringLiteral("nyomtatvany"));
    TInfoNode info{QStringLiteral("nyomtatvanyinformacio"), QString(), false, {}};
    TInfoNode ident{QStringLiteral("nyomtatvanyazonosito"), form->FormIdent(), true, {}};
    TInfoNode version{QStringLiteral("nyomtatvanyverzio"), form->FormVersion(), true, {}};
    info.Children.push_back(ident);
    info.Children.push_back(version);
    for (const auto &[name, value] : form->FormInformation()) {
      // "adozo.nev" goes down to the group "adozo", which is made on first use, and adds the leaf
      // "nev" there. The last part is always added and never looked up, so a repeated name gives
      // repeated elements. Adding to a group does not move the group itself, which keeps the
      // pointer good on the way down.
      const QStringList path = name.split(u'.');
      TInfoNode *node = &info;
      for (int i = 0; i + 1 < path.size(); ++i)
        node = node->Child(path.at(i));
      node->Children.push_back(TInfoNode{path.last(), value.Format(decimal), true, {}});
    }
    info.Write(w);
    // A form without pages gets no field list element at all.
    if (form->ObjectCount() > 0) {
      w.writeStartElement(QStringLiteral("mezok"));
      for (int p = 0; p < form->ObjectCount(); ++p) {
        const TanykPage *page = form->GetObject(p);
        for (const auto &[code, value] : page->Fields()) {
          w.writeStartElement(QStringLiteral("mezo"));
          w.writeAttribute(QStringLiteral("eazon"), ADefinitions.Eazon(form->FormIdent(), code, page->PageNumber()));
          w.writeCharacters(value.Format(decimal));
          w.writeEndElement();
        }
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
}

// Definitions come from a built-in resource if the name starts with "RES:", else from a file. They
// are loaded before the output is opened, so a bad definitions file leaves an existing export
// untouched. The same holds if writing raises, as QSaveFile replaces the target at commit().
void TanykExport::ExportTo(const QString &AFileName, const QString &ADefinitionResourceORFileName,
                           const TAnykFormatSettings *AFormatSettings, const std::function<void(const QString &)> &AMessage)
{
  TanykDefinitions definitions;
  if (ADefinitionResourceORFileName.startsWith(QLatin1String("RES:"))) {
    const QString name = ADefinitionResourceORFileName.mid(4);
    QFile res(QStringLiteral(":/anyk/") + name);
    if (!res.open(QIODevice::ReadOnly))
      ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem található:\r\n%1").arg(name));
    definitions.LoadDefinitions(res, name);
  } else
    definitions.LoadDefinitions(ADefinitionResourceORFileName);
  QSaveFile out(AFileName);
  if (!out.open(QIODevice::WriteOnly))
    ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem írható:\r\n%1").arg(AFileName));
  WriteTo(out, definitions, AFormatSettings, AMessage);
  if (!out.commit())
    ZEF_RAISE(EANYKException, QStringLiteral("A fájl nem írható:\r\n%1").arg(AFileName));
}

// ---------------------------------------------------------------- the exporter

TAnykFirmData TAnykFirmData::FromFirmConfig()
{
  const TFirmConfig &c = TFirmConfig::Instance();
  TAnykFirmData d;
  d.CegID = c.CurrentFirmID;
  d.Name = c.CurrentFirmName;
  d.TaxNumber = c.CurrentFirmVATNumber;
  d.EUTaxNumber = c.CurrentFirmEUVATNumber;
  d.Adoazon = c.CurrentFirmAdoazon;
  d.Address = c.CurrentFirmAddress;
  d.PostAddress = c.CurrentFirmPostAddress;
  d.ContactName = c.CurrentFirmNAVUgyintezoNev;
  d.ContactPhone = c.CurrentFirmNAVUgyintezoTelefon;
  return d;
}

// DefinitionsDir takes precedence over the configured folder when it is set.
QString TAnyk::DefinitionsPath() const
{
  const QString dir = DefinitionsDir.isEmpty() ? TAppconfig::Instance().AnykDatFilesDir : DefinitionsDir;
  return QDir(dir).filePath(FDefinitionsFileName);
}

// Asks the handler anew at every call; without a handler the work is never cancelled.
bool TAnyk::IsCanceled()
{
  if (!OnCancel)
    return false;
  bool cancel = false;
  OnCancel(this, cancel);
  return cancel;
}

// Prepares the state BuildForms() relies on: the configuration, the firm data, an empty error list
// and an exporter. Firm data set by the caller beforehand is kept, as the settings are read only
// while CegID is 0. An exporter that already exists is used further and not emptied.
void TAnyk::Build(TAnykConfig *AConfig)
{
  FConfig = AConfig;
  if (Firm.CegID == 0)
    Firm = TAnykFirmData::FromFirmConfig();
  FBuildErrors.clear();
  if (!FExporter)
    FExporter = std::make_unique<TanykExport>();
  BuildForms();
}

// Builds into a fresh exporter and writes it only if the run was neither cancelled nor left
// errors. Cancellation is asked first, so a cancelled run returns quietly even if it collected
// errors.
void TAnyk::CreateExport(const QString &AFilename, TAnykConfig *AConfig)
{
  // Frees the exporter on each way out, including an exception, so FExporter is null again after
  // the call.
  struct TFree
  {
    std::unique_ptr<TanykExport> &E;
    ~TFree() { E.reset(); }
  } free{FExporter};
  FExporter = std::make_unique<TanykExport>();
  Build(AConfig);
  if (IsCanceled())
    return; // a cancelled export leaves no file behind
  if (!FBuildErrors.isEmpty())
    ZEF_RAISE(EANYKException, FBuildErrors.join(QStringLiteral("\r\n")));
  const std::unique_ptr<TAnykFormatSettings> settings = CreateFormatSettings();
  FExporter->ExportTo(AFilename, DefinitionsPath(), settings.get(), OnMessage);
}

// The store set on the object is used before the shell's, and the statement is looked up in the
// "ANyK" group.
QString TAnyk::Sql(const QString &AName) const
{
  zef::TzefSQLGroupedStore &s = Store ? *Store : ShellSQLStore();
  return s.GetSQL(AName, QStringLiteral("ANyK"));
}

// Uses the controller set on the object, else the main one, and raises if there is neither, so
// callers get a valid reference.
zef::TzefDatabaseController &TAnyk::Db() const
{
  zef::TzefDatabaseController *c = Controller ? Controller : zef::TZefDBControllers::Instance().MainController();
  if (!c)
    ZEF_RAISE(EANYKException, QStringLiteral("Nincs adatbázis kapcsolat!"));
  return *c;
}

// The values go in a fixed sequence: firm, first day, last day. Names passed in ANames must
// therefore be three and in that sequence, whatever they are called in the statement.
std::unique_ptr<zef::TzefDataSet> TAnyk::OpenPeriod(const QString &ASql, const QDate &ABegin, const QDate &AEnd,
                                                    const QStringList &ANames) const
{
  const QStringList names =
      ANames.isEmpty() ? QStringList{QStringLiteral("CEG_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")} : ANames;
  return Db().ExecSQLResult(ASql, names,
                            {zef::Variant(int32_t(Firm.CegID)), zef::Variant(zef::TDateTime::FromQDate(ABegin)),
                             zef::Variant(zef::TDateTime::FromQDate(AEnd))});
}

// ---------------------------------------------------------------- registry

void TRegisteredAnyk::RegisterAnykClass(const QString &AType, int AYear, std::function<std::unique_ptr<TAnyk>()> AClass)
{
  FItems[AType][AYear].AnykClass = std::move(AClass);
}

void TRegisteredAnyk::RegisterAnykConfigClass(const QString &AType, int AYear,
                                              std::function<std::unique_ptr<TAnykConfig>(int)> AClass)
{
  FItems[AType][AYear].AnykConfigClass = std::move(AClass);
}

void TRegisteredAnyk::RegisterAnykConfigViewClass(const QString &AType, int AYear,
                                                  std::function<Tframe_ANYKCONFIGVIEW *()> AClass)
{
  FItems[AType][AYear].AnykConfigViewClass = std::move(AClass);
}

// Needs an exact year and does not fall back to a neighbouring one. ARecord is written only when
// the result is true.
bool TRegisteredAnyk::GetRegisteredAnykRecord(const QString &AType, int AYear, TAnykRecord &ARecord) const
{
  const auto kind = FItems.find(AType);
  if (kind == FItems.end())
    return false;
  const auto year = kind->second.find(AYear);
  if (year == kind->second.end())
    return false;
  ARecord = year->second;
  return true;
}

// An empty function comes back both for an unknown type or year and for a record whose exporter
// was not registered, so test it before calling. The two getters below behave alike.
std::function<std::unique_ptr<TAnyk>()> TRegisteredAnyk::GetRegisteredAnykClass(const QString &AType, int AYear) const
{
  TAnykRecord r;
  return GetRegisteredAnykRecord(AType, AYear, r) ? r.AnykClass : nullptr;
}

std::function<std::unique_ptr<TAnykConfig>(int)> TRegisteredAnyk::GetRegisteredAnykConfigClass(const QString &AType,
                                                                                               int AYear) const
{
  TAnykRecord r;
  return GetRegisteredAnykRecord(AType, AYear, r) ? r.AnykConfigClass : nullptr;
}

std::function<Tframe_ANYKCONFIGVIEW *()> TRegisteredAnyk::GetRegisteredAnykConfigViewClass(const QString &AType,
                                                                                         int AYear) const
{
  TAnykRecord r;
  return GetRegisteredAnykRecord(AType, AYear, r) ? r.AnykConfigViewClass : nullptr;
}

// An unknown type leaves AYearList as it was; a known one replaces its content. The years are
// sorted as text, newest first, which agrees with their numeric order while they have four digits.
void TRegisteredAnyk::GetRegisteredAnykYears(const QString &AType, QStringList &AYearList) const
{
  const auto kind = FItems.find(AType);
  if (kind == FItems.end())
    return;
  AYearList.clear();
  for (const auto &[year, record] : kind->second)
    AYearList << QString::number(year);
  std::sort(AYearList.begin(), AYearList.end(), [](const QString &A, const QString &B) { return A > B; });
}

void RegisterAnykFamilies(TRegisteredAnyk &ARegistry); // anykfamilies.cpp

TRegisteredAnyk &GetRegisteredAnyk()
{
  // The families register themselves once, at the first call. The registry is handed to them as an
  // argument, and they must not call GetRegisteredAnyk() from there, since that would enter this
  // static's initialisation again.
  static TRegisteredAnyk *registry = [] {
    static TRegisteredAnyk r;
    RegisterAnykFamilies(r);
    return &r;
  }();
  return *registry;
}

// ---------------------------------------------------------------- form-filler folder

QString FindFormFillerFolder(const QString &AHomeDir)
{
  const QString home = AHomeDir.isEmpty() ? QDir::homePath() : AHomeDir;
  QFile f(QDir(home).filePath(QStringLiteral(".abevjava/abevjavapath.cfg")));
  if (!f.exists() || !f.open(QIODevice::ReadOnly))
    return QString();
  QString line = QString::fromUtf8(f.readLine());
  const int eq = line.indexOf(u'=');
  if (eq >= 0)
    line = line.mid(eq + 1);
  // On this system the folder keeps its own separators.
  return line.trimmed();
}

// ---------------------------------------------------------------- shared helpers

namespace anyk {

// Rounds twice, to whole units and then to thousands, and the first step can change the result:
// 1499.50 becomes 1500, then 1.5 and so 2, whereas one rounding of 1.4995 would give 1. Replacing
// it by a single division would alter such amounts.
int64_t Thousands(zef::Currency AValue)
{
  const zef::Currency whole = KerekitCurrency(0, kmHalfUp, AValue);
  return KerekitCurrency(0, kmHalfUp, whole / zef::Currency(1000)).Trunc();
}

// Gives nine entries in a fixed sequence; empty parts stay in their places, so a caller can go by
// position.
QStringList AddressParts(const TAddress &A)
{
  return {A.Irszam, A.Helyseg, A.UtcaNev, A.Kozterulet, A.Hazszam, A.Epulet, A.Lepcsohaz, A.Emelet, A.Ajto};
}

} // namespace anyk
