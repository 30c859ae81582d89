#pragma once
// The engine of the form-filler exports: forms, pages and typed field values in memory,
// the field-definition table that turns our internal field codes into the form-filler's
// field identifiers, the writer of the import XML, the abstract exporter that a yearly
// form class fills, and the registry of document kinds and years.
#include "common/firmconfig.h"
#include "zef/common/currency.h"
#include "zef/common/zefexception.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
class QWidget;

namespace zef {
class TzefDatabaseController;
class TzefDataSet;
class TzefSQLGroupedStore;
} // namespace zef

ZEF_DECLARE_EXCEPTION(EANYKException, EORVENAException)

// One field definition: a line of a definitions file.
struct TanykDefinition
{
  QString Form = QStringLiteral("EMPTY");
  int InternalCode = 0;
  QString DisplayText;
  QChar DataType;
  int MaxLen = 0;
  QString Page;
  int Line = 0;
  int Column = 0;
  bool IsDynamic = false;
  QString EAzon;

  static TanykDefinition Clear() { return TanykDefinition(); }
  bool IsEmpty() const { return Form == QLatin1String("EMPTY"); }
};

using TDefinitionSearch = std::function<bool(const TanykDefinition &)>;

// The pass phrase of enciphered definition files (a setting of the installation).
QString &AnykDefinitionsPassPhrase();

class TanykDefinitions
{
public:
  TanykDefinitions() = default;

  int SkipLines() const { return FSkipLines; }
  void SetSkipLines(int AValue) { FSkipLines = AValue; }

  // Plain or enciphered (the cipher header tells); EANYKException "A fájl nem
  // található:\r\n%s" when the file is missing, and with the file, line and reason for
  // every line that cannot be read. A failed load leaves the table empty.
  void LoadDefinitions(const QString &AFileName);
  void LoadDefinitions(QIODevice &AStream, const QString &ASourceName = QString());
  // Already deciphered lines (the first SkipLines are dropped).
  void LoadDefinitions(const QStringList &AList, const QString &ASourceName = QString());

  QString Eazon(const QString &AFormIdent, int AKey, int APageNumber) const;
  bool GetKey(const QString &AFormIdent, const QString &APageIdent, int ALine, int AColumn, int &AKey) const;
  bool KeyExists(const QString &AFormIdent, int AKey) const;
  TanykDefinition Search(const TDefinitionSearch &ASearchProc) const;
  int Count() const { return int(FOrder.size()); }

  // Tools for producing definition files: the whole file enciphered (with the cipher
  // header, Base64 text) or deciphered with the loader's pass phrase.
  static void Encrypt(const QString &AInputFileName, const QString &AOutputFileName);
  static void Decrypt(const QString &AInputFileName, const QString &AOutputFileName);

private:
  static QString Key(const QString &AForm, int ACode) { return AForm + u'|' + QString::number(ACode); }
  QHash<QString, int> FDefinitions; // key -> index in FOrder
  std::vector<TanykDefinition> FOrder; // the table's own order (file order)
  int FSkipLines = 1;
};

// A field value and its kind; the kind decides how it is written.
class TAnykValue
{
public:
  enum class TKind { vkEmpty, vkText, vkInteger, vkFloat, vkBoolean, vkDate, vkTime, vkDateTime, vkEnum };
  TAnykValue() = default;
  static TAnykValue Text(const QString &AValue);
  static TAnykValue Char(QChar AValue) { return Text(QString(AValue)); }
  static TAnykValue Integer(int64_t AValue);
  // Double, Extended and Currency values: fixed point, written with at most two decimals.
  static TAnykValue Float(zef::Currency AValue);
  static TAnykValue Boolean(bool AValue);
  static TAnykValue Date(const QDate &AValue);
  static TAnykValue Time(const QTime &AValue);
  static TAnykValue DateTime(const QDateTime &AValue);
  static TAnykValue Enum(int AOrdinal);

  TKind Kind() const { return FKind; }
  bool IsEmpty() const { return FKind == TKind::vkEmpty; }
  bool IsNumeric() const { return FKind == TKind::vkInteger || FKind == TKind::vkFloat || FKind == TKind::vkEnum; }
  int64_t AsInteger() const; // a float truncated; 0 for the other kinds
  QString AsText() const { return FText; }
  zef::Currency AsFloat() const { return FFloat; }
  QDateTime AsDateTime() const { return FDateTime; }
  // The text written into the file (ADecimal: the decimal separator of floating values).
  QString Format(QChar ADecimal) const;
  // The value as a message shows it.
  QString DisplayText() const { return Format(u','); }

  friend bool operator==(const TAnykValue &A, const TAnykValue &B);

private:
  static TAnykValue Make(TKind AKind, const QString &AText = QString(), int64_t AInt = 0, zef::Currency AFloat = {},
                         const QDateTime &AWhen = QDateTime());
  TKind FKind = TKind::vkEmpty;
  QString FText;
  int64_t FInt = 0;
  zef::Currency FFloat;
  QDateTime FDateTime;
};

class TanykPage
{
public:
  explicit TanykPage(const QString &APageIdent) : FPageIdent(APageIdent) {}

  int PageNumber() const { return FPageNumber; }
  void SetPageNumber(int AValue) { FPageNumber = AValue; }
  const QString &PageIdent() const { return FPageIdent; }

  void AddField(int AFieldID, const TAnykValue &AValue, bool AAddNull = true);
  void AddField(int AFieldID, const QString &AValue) { AddField(AFieldID, TAnykValue::Text(AValue)); }
  void AddField(int AFieldID, const QDate &AValue) { AddField(AFieldID, TAnykValue::Date(AValue)); }
  void AddField(int AFieldID, zef::Currency AValue) { AddField(AFieldID, TAnykValue::Float(AValue)); }
  void AddInteger(int AFieldID, int64_t AValue) { AddField(AFieldID, TAnykValue::Integer(AValue)); }
  void AddBoolean(int AFieldID, bool AValue) { AddField(AFieldID, TAnykValue::Boolean(AValue)); }
  void IncFieldValue(int AFieldID, int AFieldValue, bool AAddNull);
  bool GetFieldValue(int AFieldID, TAnykValue &AValue) const;
  void RemoveField(int AFieldID) { FFieldList.erase(AFieldID); }
  // The fields by internal code.
  const std::map<int, TAnykValue> &Fields() const { return FFieldList; }

private:
  std::map<int, TAnykValue> FFieldList;
  int FPageNumber = 1;
  QString FPageIdent;
};

// The list of owned objects behind forms and exports; AddObject answers the index of an
// object already held.
template <class T>
class TanykContainer
{
public:
  virtual ~TanykContainer() = default;
  int ObjectCount() const { return int(FObjectList.size()); }
  T *GetObject(int AIndex) const { return FObjectList.at(size_t(AIndex)).get(); }
  int AddObject(std::unique_ptr<T> AObject)
  {
    for (size_t i = 0; i < FObjectList.size(); ++i)
      if (FObjectList[i].get() == AObject.get()) {
        (void)AObject.release(); // already owned by the list
        return int(i);
      }
    return DoAddObject(std::move(AObject));
  }
  // Removes an object; without AFree it is handed back to the caller.
  std::unique_ptr<T> DeleteObject(int AObjectIndex, bool AFree)
  {
    std::unique_ptr<T> o = std::move(FObjectList.at(size_t(AObjectIndex)));
    FObjectList.erase(FObjectList.begin() + AObjectIndex);
    if (AFree)
      o.reset();
    return o;
  }
  std::unique_ptr<T> DeleteObject(T *AObject, bool AFree)
  {
    for (size_t i = 0; i < FObjectList.size(); ++i)
      if (FObjectList[i].get() == AObject)
        return DeleteObject(int(i), AFree);
    return nullptr;
  }

protected:
  virtual int DoAddObject(std::unique_ptr<T> AObject)
  {
    FObjectList.push_back(std::move(AObject));
    return int(FObjectList.size()) - 1;
  }
  std::vector<std::unique_ptr<T>> FObjectList;
};

class TanykForm : public TanykContainer<TanykPage>
{
public:
  TanykForm(const QString &AFormIdent, const QString &AFormVersion, const QString &AFormKey)
      : FFormIdent(AFormIdent), FFormVersion(AFormVersion), FFormKey(AFormKey)
  {
  }
  const QString &FormIdent() const { return FFormIdent; }
  const QString &FormVersion() const { return FFormVersion; }
  const QString &FormKey() const { return FFormKey; }
  const QString &SortText() const { return FSortText; }
  void SetSortText(const QString &AValue) { FSortText = AValue; }

  TanykPage *CreatePage(const QString &APageID);
  TanykPage *GetPage(const QString &APageIdent, int APageNumber, bool ACreate);
  // A header item; a name of "a.b" is the element b inside a.
  void AddFormInformation(const QString &AName, const TAnykValue &AValue);
  void AddFormInformation(const QString &AName, const QString &AValue) { AddFormInformation(AName, TAnykValue::Text(AValue)); }
  void AddFormInformation(const QString &AName, const QDate &AValue) { AddFormInformation(AName, TAnykValue::Date(AValue)); }
  const std::vector<std::pair<QString, TAnykValue>> &FormInformation() const { return FFormInformationList; }

protected:
  int DoAddObject(std::unique_ptr<TanykPage> APage) override;

private:
  QString FFormIdent, FFormVersion, FFormKey, FSortText;
  std::vector<std::pair<QString, TAnykValue>> FFormInformationList;
};

// The number format of floating values (the program's own is a decimal comma).
struct TAnykFormatSettings
{
  QChar DecimalSeparator = u',';
};

class TanykExport : public TanykContainer<TanykForm>
{
public:
  TanykForm *CreateForm(const QString &AFormIdent, const QString &AFormVersion, const QString &AFormKey);
  TanykForm *GetForm(const QString &AFormIdent, const QString &AFormKey) const;
  TanykForm *GetForm(const QString &AFormIdent, int AFormIndex) const;

  // Writes the import file from the definitions file (or "RES:" and a resource name).
  // Every field must have its form-filler identifier: the ones that have none are each
  // told through AMessage and then nothing is written (EANYKException). The file
  // appears whole or not at all.
  void ExportTo(const QString &AFileName, const QString &ADefinitionResourceORFileName,
                const TAnykFormatSettings *AFormatSettings, const std::function<void(const QString &)> &AMessage = {});
  // The same into a device, with definitions already loaded.
  void WriteTo(QIODevice &ADevice, const TanykDefinitions &ADefinitions, const TAnykFormatSettings *AFormatSettings,
               const std::function<void(const QString &)> &AMessage = {}) const;

  // The import namespace of the form-filler.
  static QString Namespace();
};

class TAnykConfig;

// The firm's data that the forms carry (from the firm configuration unless set).
struct TAnykFirmData
{
  int CegID = 0;
  QString Name, TaxNumber, EUTaxNumber, Adoazon;
  TAddress Address, PostAddress;
  QString ContactName, ContactPhone;
  static TAnykFirmData FromFirmConfig();
  // The tax number without "-".
  QString PlainTaxNumber() const { return QString(TaxNumber).remove(u'-'); }
};

class TAnyk
{
public:
  using TAnykCancelEvent = std::function<void(TAnyk *ASender, bool &ACancel)>;
  TAnyk() = default;
  virtual ~TAnyk() = default;

  TAnykConfig *Config() const { return FConfig; }
  const QString &DefinitionsFileName() const { return FDefinitionsFileName; }
  void SetDefinitionsFileName(const QString &AValue) { FDefinitionsFileName = AValue; }
  TanykExport *Exporter() const { return FExporter.get(); }
  TAnykCancelEvent OnCancel;
  // Messages to the user (the wizard hands them to the user-interface thread).
  std::function<void(const QString &)> OnMessage;

  // Where the data come from; the shell's main connection and store when not set.
  zef::TzefDatabaseController *Controller = nullptr;
  zef::TzefSQLGroupedStore *Store = nullptr;
  // The firm; from the firm configuration when its CegID is 0.
  TAnykFirmData Firm;
  // The definitions folder; the application configuration's when empty.
  QString DefinitionsDir;
  // "Today" of the forms (the date of signing); the current date when not set.
  QDate Today;

  QString DefinitionsPath() const;
  // Sets the form's identifiers and DefinitionsFileName without building anything.
  virtual void PrepareForm() {}
  // Builds the forms and writes AFilename. A cancelled build writes nothing.
  void CreateExport(const QString &AFilename, TAnykConfig *AConfig);
  bool IsCanceled();

  // Fills Exporter with forms; used by CreateExport (a test may call it with Exporter set).
  void Build(TAnykConfig *AConfig);

protected:
  virtual void BuildForms() = 0;
  virtual std::unique_ptr<TAnykFormatSettings> CreateFormatSettings() { return nullptr; }
  // Checks collected during the build; a non-empty list fails the export before writing.
  QStringList FBuildErrors;
  // The named statement of category "ANyK".
  QString Sql(const QString &AName) const;
  zef::TzefDatabaseController &Db() const;
  // A statement of the firm and a period: CEG_ID, KEZDETE, VEGE (or the names given).
  std::unique_ptr<zef::TzefDataSet> OpenPeriod(const QString &ASql, const QDate &ABegin, const QDate &AEnd,
                                               const QStringList &ANames = {}) const;
  QDate TodayDate() const { return Today.isValid() ? Today : QDate::currentDate(); }

private:
  TAnykConfig *FConfig = nullptr;
  QString FDefinitionsFileName;
  std::unique_ptr<TanykExport> FExporter;
};

class Tframe_ANYKCONFIGVIEW;

struct TAnykRecord
{
  std::function<std::unique_ptr<TAnyk>()> AnykClass;
  std::function<std::unique_ptr<TAnykConfig>(int AYear)> AnykConfigClass;
  std::function<Tframe_ANYKCONFIGVIEW *()> AnykConfigViewClass; // a view without owner
  static TAnykRecord Create() { return TAnykRecord(); }
};

class TRegisteredAnyk
{
public:
  void RegisterAnyDocument(const QString &AType, const QString &AName) { FAnykDocuments[AType] = AName; }
  QString GetAnykDocumentName(const QString &AType) const { return FAnykDocuments.value(AType, AType); }
  void RegisterAnykClass(const QString &AType, int AYear, std::function<std::unique_ptr<TAnyk>()> AClass);
  void RegisterAnykConfigClass(const QString &AType, int AYear,
                               std::function<std::unique_ptr<TAnykConfig>(int)> AClass);
  void RegisterAnykConfigViewClass(const QString &AType, int AYear, std::function<Tframe_ANYKCONFIGVIEW *()> AClass);
  bool GetRegisteredAnykRecord(const QString &AType, int AYear, TAnykRecord &ARecord) const;
  // One member of the record of (kind, year); empty when there is none.
  std::function<std::unique_ptr<TAnyk>()> GetRegisteredAnykClass(const QString &AType, int AYear) const;
  std::function<std::unique_ptr<TAnykConfig>(int)> GetRegisteredAnykConfigClass(const QString &AType, int AYear) const;
  std::function<Tframe_ANYKCONFIGVIEW *()> GetRegisteredAnykConfigViewClass(const QString &AType, int AYear) const;
  // The kind's years as texts, newest first; AYearList stays as it is for an unknown kind.
  void GetRegisteredAnykYears(const QString &AType, QStringList &AYearList) const;

private:
  std::map<QString, std::map<int, TAnykRecord>> FItems;
  QHash<QString, QString> FAnykDocuments;
};

// The process-wide registry, filled with the exporters and configurations of the
// form families on first use.
TRegisteredAnyk &GetRegisteredAnyk();

// The form-filler program's folder, empty when it is not installed (its configuration
// file is ".abevjava/abevjavapath.cfg" in the home folder).
QString FindFormFillerFolder(const QString &AHomeDir = QString());

// A yearly form class: its form number, version (and so its definitions file) set on Base.
#define ORVENA_ANYK_YEAR_FORM(Class, Base, Ident, Version)                                                            \
  class Class : public Base                                                                                          \
  {                                                                                                                  \
  protected:                                                                                                         \
    void SetFormIdents() override { SetIdents(QStringLiteral(Ident), QStringLiteral(Version)); }                    \
  };

// Helpers the form families share.
namespace anyk {
// A forint amount in thousands: whole forints first, then thousands, halves away from zero.
int64_t Thousands(zef::Currency AValue);
// The address parts in the order the forms take them.
QStringList AddressParts(const TAddress &AAddress);
} // namespace anyk
