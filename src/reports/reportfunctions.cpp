/*
 * Supplies the built-in functions of report expressions and the translation lookup behind some of
 * them. One table pairs each name and declaration with its argument limits and a lambda that reads
 * the Variant arguments and calls a C++ function; registration wraps each row so that the count is
 * checked first. Address, mask and mail calls go on to hooks, with a fixed result while the hook
 * is unset. Translations need a language file, loaded for the whole process by
 * SetReportLanguageFile.
 */
#include "reportfunctions.h"

#include "currencytostr.h"
#include "reportfunctionregistry.h"
#include "reporttemplate.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/strutils.h"
#include "zef/common/sysutils.h"
#include "zef/common/variant.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <vector>

namespace zef::report {

TFullCimHookFn FullCimHook;
TDisplayMaskHookFn DisplayMaskHook;
TDisplayMaskHookFn DisplayMaskDirectHook;
TMailParamsHookFn MailParamsHook;

namespace {

// The language file read whole: sections and keys by their case-folded names. Like the
// system's INI reading, the first occurrence of a key wins, names and values are trimmed
// and one pair of surrounding quotes comes off a value.
class TLanguageFile
{
public:
  // Keys met before the first section heading are filed under the empty section name, and a
  // heading that comes up again adds to its earlier keys.
  explicit TLanguageFile(const QString &AFileName)
  {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
      ZEF_RAISE(EReportError, QStringLiteral("A jelentések nyelvi fájlja nem olvasható: %1").arg(AFileName));
    const QString text = Decode(file.readAll());
    QString section;
    for (QString line : text.split(u'\n')) {
      line = line.trimmed();
      if (line.isEmpty() || line.startsWith(u';'))
        continue;
      if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        // For [1038] the bracket is at 5, so mid(1, 4) yields 1038; a heading with no closing
        // bracket passes -1, which takes the rest of the line.
        section = Fold(line.mid(1, close < 0 ? -1 : close - 1));
        continue;
      }
      const qsizetype eq = line.indexOf(u'=');
      if (eq <= 0)
        continue;
      QString value = line.mid(eq + 1).trimmed();
      // The size test keeps a value that is one lone quote, since that character is both first and
      // last. A value with unlike quotes at its ends stays whole.
      if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
      auto &keys = FSections[section];
      const QString key = Fold(line.left(eq));
      if (!keys.contains(key))
        keys.insert(key, value);
    }
  }

  // Folds both names as the parser did. AValue is written only on success, and a key stored with
  // an empty value still counts as found.
  bool Read(const QString &ASection, const QString &AKey, QString &AValue) const
  {
    const auto section = FSections.constFind(Fold(ASection));
    if (section == FSections.constEnd())
      return false;
    const auto value = section->constFind(Fold(AKey));
    if (value == section->constEnd())
      return false;
    AValue = *value;
    return true;
  }

private:
  static QString Fold(const QString &AName) { return AName.trimmed().toCaseFolded(); }

  // A byte-order mark tells the charset; without one, UTF-8 when the bytes are valid
  // UTF-8, else the ANSI code page the files were written in.
  static QString Decode(const QByteArray &ABytes)
  {
    if (ABytes.startsWith("\xEF\xBB\xBF") || ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF"))
      return DecodeWithByteOrderMark(ABytes);
    // Stateless makes a sequence cut short at the end of the data count as an error; otherwise the
    // decoder would wait for more bytes and the fallback to the ANSI code page would not happen.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(ABytes);
    return utf8.hasError() ? AnsiToString(ABytes) : text;
  }

  QHash<QString, QHash<QString, QString>> FSections;
};

struct TLanguageState
{
  std::unique_ptr<TLanguageFile> File;
  int DefaultId = 0;
};

TLanguageState &LanguageState()
{
  static TLanguageState state;
  return state;
}

} // namespace

QString GetFullCim(const TFullCimArgs &AArgs)
{
  return FullCimHook ? FullCimHook(AArgs) : QString::fromLatin1(kOnlyRuntime);
}

QString StringReplace(const QString &S, const QString &AOldPattern, const QString &ANewPattern)
{
  // QString would put the new text between every two characters for an empty pattern.
  if (AOldPattern.isEmpty())
    return S;
  return QString(S).replace(AOldPattern, ANewPattern, Qt::CaseSensitive);
}

// Compares the whole text, untrimmed, with the long month names of the format settings. The place
// is counted from 1, so the third name gives 3, and 0 means no match.
int MonthToInt(const QString &St)
{
  const QStringList &months = FormatSettings().LongMonthNames;
  for (int i = 0; i < months.size(); ++i)
    if (St.compare(months.at(i), Qt::CaseInsensitive) == 0)
      return i + 1;
  return 0;
}

QString TimeToStrWithDay(double ATime)
{
  return DaysTimeToStr(TDateTime(ATime));
}

QString GetDisplayMask(int ADecimalType, int APenznemId, int ADevType, const QString &ADec)
{
  return DisplayMaskHook ? DisplayMaskHook(ADecimalType, APenznemId, ADevType, ADec) : QString();
}

QString GetDisplayMaskDirect(int ADecimal, int APenznemId, int ADevType, const QString &ADec)
{
  return DisplayMaskDirectHook ? DisplayMaskDirectHook(ADecimal, APenznemId, ADevType, ADec) : QString();
}

double MaxValue(double AValue1, double AValue2)
{
  return std::max(AValue1, AValue2);
}

double MinValue(double AValue1, double AValue2)
{
  return std::min(AValue1, AValue2);
}

QString SetMailParams(const QString &AAddress, const QString &ASubject)
{
  if (!MailParamsHook)
    return QString::fromLatin1(kOnlyRuntime);
  MailParamsHook(AAddress, ASubject);
  return QString();
}

// An empty name or a path that is no regular file unloads the current file and resets the default
// id to 0 without an error. A file that exists but cannot be opened raises, and the previous
// language stays in force.
void SetReportLanguageFile(const QString &AFileName)
{
  TLanguageState &state = LanguageState();
  // Read the new file first, so that a file that cannot be read leaves nothing half set.
  std::unique_ptr<TLanguageFile> file;
  if (!AFileName.isEmpty() && QFileInfo(AFileName).isFile())
    file = std::make_unique<TLanguageFile>(AFileName);
  int defaultId = 0;
  QString value;
  // DEFAULTLCID=1038 under [REPORT] makes 1038 the default; a missing key or text that is not a
  // number leaves 0.
  if (file && file->Read(QStringLiteral("REPORT"), QStringLiteral("DEFAULTLCID"), value))
    defaultId = StrToIntDef(value, 0);
  state.File = std::move(file);
  state.DefaultId = defaultId;
}

void ReleaseReportLanguageFile()
{
  SetReportLanguageFile(QString());
}

bool ReportLanguageFileLoaded()
{
  return LanguageState().File != nullptr;
}

int ReportDefaultLanguageId()
{
  return LanguageState().DefaultId;
}

// Looks AID up in the section named after the language id: with a default of 1038,
// Interpreter("Total", 0) reads Total from [1038]. When no file, language or key is found, AID
// itself comes back, so an untranslated text still prints.
QString Interpreter(const QString &AID, int Local_ID)
{
  const TLanguageState &state = LanguageState();
  const int id = Local_ID == 0 ? state.DefaultId : Local_ID;
  QString value;
  if (state.File && id != 0 && state.File->Read(QString::number(id), AID, value))
    return value;
  return AID;
}

// Differs from Interpreter in two ways: a negative ALanguage also selects the default, and a miss
// leaves AValue as the caller passed it instead of giving back the name.
void LanguageFileInterpreter(const QString &AVarName, Variant &AValue, int ALanguage)
{
  const TLanguageState &state = LanguageState();
  const int id = ALanguage > 0 ? ALanguage : state.DefaultId;
  QString value;
  if (state.File && id > 0 && state.File->Read(QString::number(id), AVarName, value))
    AValue = Variant(value);
}

// ---- Registration --------------------------------------------------------------------

namespace {

using TArgs = QList<Variant>;

// A function as the registry lists it.
struct TReportFunctionInfo
{
  QString Name;
  QString Declaration;
  QString Category;
  QString Description;
};

// One row of the table. MinArgs and MaxArgs are inclusive, and Call reads its arguments by index,
// so it must run only after CheckCount has accepted the list.
struct TDefinition
{
  TReportFunctionInfo Info;
  int MinArgs;
  int MaxArgs;
  std::function<Variant(const TArgs &)> Call;
};

const QString kCategory = QStringLiteral("ZEF");
const QString kDescription = QStringLiteral("Description");

// A template's call with the wrong number of arguments, or an argument that does not
// read as the declared type, stops with a message that names the function.
void CheckCount(const TDefinition &ADef, const TArgs &AArgs)
{
  const int n = int(AArgs.size());
  if (n >= ADef.MinArgs && n <= ADef.MaxArgs)
    return;
  const QString expected = ADef.MinArgs == ADef.MaxArgs ? QString::number(ADef.MinArgs)
                                                        : QStringLiteral("%1-%2").arg(ADef.MinArgs).arg(ADef.MaxArgs);
  ZEF_RAISE(EReportError, QStringLiteral("A(z) %1 függvény %2 paramétert vár, de %3 paraméterrel hívták.")
                              .arg(ADef.Info.Name, expected)
                              .arg(n));
}

// Runs one conversion and rewords a zef::Exception from it as a report error with the function
// name and the position counted from 1, so AIndex 2 is reported as parameter 3. Other exception
// types pass through unchanged.
template <class T, class Read>
T Arg(const TArgs &AArgs, int AIndex, const char *AFunction, Read ARead)
{
  try {
    return ARead(AArgs.at(AIndex));
  } catch (const zef::Exception &e) {
    ZEF_RAISE(EReportError, QStringLiteral("A(z) %1 függvény %2. paramétere nem olvasható: %3")
                                .arg(QLatin1String(AFunction))
                                .arg(AIndex + 1)
                                .arg(e.Message()));
  }
}

QString StrArg(const TArgs &a, int i, const char *f)
{
  return Arg<QString>(a, i, f, [](const Variant &v) { return v.AsString(); });
}
int IntArg(const TArgs &a, int i, const char *f)
{
  return Arg<int>(a, i, f, [](const Variant &v) { return v.AsInteger(); });
}
double FloatArg(const TArgs &a, int i, const char *f)
{
  return Arg<double>(a, i, f, [](const Variant &v) { return v.AsDouble(); });
}

// MaxValue and MinValue: two numbers come back as they are, so an amount stays exact;
// anything else is read as a real number, as declared.
Variant Extreme(const TArgs &a, const char *f, bool larger)
{
  // If either value is not numeric, both go through FloatArg, and the result is then a double.
  if (a.at(0).IsNumeric() && a.at(1).IsNumeric()) {
    const int c = Variant::Compare(a.at(0), a.at(1));
    // Ties return the first argument in both directions. For 3 and 8, c is negative, so MaxValue
    // picks a.at(1) and MinValue a.at(0).
    return (larger ? c >= 0 : c <= 0) ? a.at(0) : a.at(1);
  }
  const double x = FloatArg(a, 0, f), y = FloatArg(a, 1, f);
  return Variant(larger ? MaxValue(x, y) : MinValue(x, y));
}

// Built on first use and constant from then on. Registered functions keep references to its
// elements, so the vector must not be altered after registration.
const std::vector<TDefinition> &Definitions()
{
  static const std::vector<TDefinition> defs = [] {
    std::vector<TDefinition> d;
    const auto add = [&d](const char *name, const char *declaration, int minArgs, int maxArgs,
                          std::function<Variant(const TArgs &)> call, const QString &description = kDescription) {
      d.push_back({{QLatin1String(name), QString::fromUtf8(declaration), kCategory, description}, minArgs, maxArgs,
                   std::move(call)});
    };
    add("GetFullCim",
        "function GetFullCim(AIrsz. AHelyseg, AUtca, AKozterulet, AHazszam,\r\nAEpulet, ALepcsohaz, AEmelet, "
        "AAjato: string; AOrszag: string;\r\nANyelv_ID: Integer; Format: Integer): string",
        12, 12, [](const TArgs &a) {
          // The indexes follow the declared parameter order: 0 to 9 are texts, 10 and 11 integers.
          // Swapping two text indexes would raise no error and just put address parts into the
          // wrong fields.
          const char *f = "GetFullCim";
          TFullCimArgs c;
          c.Irsz = StrArg(a, 0, f);
          c.Helyseg = StrArg(a, 1, f);
          c.Utca = StrArg(a, 2, f);
          c.Kozterulet = StrArg(a, 3, f);
          c.Hazszam = StrArg(a, 4, f);
          c.Epulet = StrArg(a, 5, f);
          c.Lepcsohaz = StrArg(a, 6, f);
          c.Emelet = StrArg(a, 7, f);
          c.Ajto = StrArg(a, 8, f);
          c.Orszag = StrArg(a, 9, f);
          c.Nyelv_ID = IntArg(a, 10, f);
          c.Format = IntArg(a, 11, f);
          return Variant(GetFullCim(c));
        });
    add("StringReplace", "function StringReplace(S: string; OldPatter, NewPatter: string)", 3, 3, [](const TArgs &a) {
      const char *f = "StringReplace";
      return Variant(StringReplace(StrArg(a, 0, f), StrArg(a, 1, f), StrArg(a, 2, f)));
    });
    add("CurrencyToStr",
        "function CurrencyToStr(Currency: Extended; Decimals: byte;MoneyStr, language, dialect: string): string", 5, 5,
        [](const TArgs &a) {
          const char *f = "CurrencyToStr";
          // Read as Currency and not through FloatArg, so the amount is not taken through a double
          // here, although the declaration says Extended.
          const Currency amount = Arg<Currency>(a, 0, f, [](const Variant &v) { return v.AsCurrency(); });
          return Variant(
              CurrencyToStr(amount, IntArg(a, 1, f), StrArg(a, 2, f), StrArg(a, 3, f), StrArg(a, 4, f)));
        });
    add("MonthToInt", "function MonthToInt(St: string): integer", 1, 1,
        [](const TArgs &a) { return Variant(int32_t(MonthToInt(StrArg(a, 0, "MonthToInt")))); });
    add("TimeToStrWithDay", "function TimeToStrWithDay(ATime: Extended): string", 1, 1,
        [](const TArgs &a) { return Variant(TimeToStrWithDay(FloatArg(a, 0, "TimeToStrWithDay"))); });
    add("GetDisplayMask",
        "function GetDisplayMask(ADecimalType: Integer; APENZNEM_ID: Integer; ADevType: Integer; ADec: string): string",
        4, 4, [](const TArgs &a) {
          const char *f = "GetDisplayMask";
          return Variant(GetDisplayMask(IntArg(a, 0, f), IntArg(a, 1, f), IntArg(a, 2, f), StrArg(a, 3, f)));
        });
    add("GetDisplayMaskDirect",
        "function GetDisplayMaskDirect(ADecimal: Integer; APENZNEM_ID: Integer; ADevType: Integer; ADec: string): "
        "string",
        4, 4, [](const TArgs &a) {
          const char *f = "GetDisplayMaskDirect";
          return Variant(GetDisplayMaskDirect(IntArg(a, 0, f), IntArg(a, 1, f), IntArg(a, 2, f), StrArg(a, 3, f)));
        });
    // Registers one function under two names. The lambda copies the pointer, which refers to a
    // string literal and so outlives the loop; the declaration is temporary, but add copies it
    // into a QString.
    for (const char *name : {"Interpreter", "Itp"}) {
      const QByteArray declaration =
          QByteArray("function ") + name + "(AID: string; const Local_ID: Integer = 0): string";
      add(name, declaration.constData(), 1, 2, [name](const TArgs &a) {
        // An omitted second argument counts as 0, which selects the default language.
        return Variant(Interpreter(StrArg(a, 0, name), a.size() > 1 ? IntArg(a, 1, name) : 0));
      });
    }
    add("SetReportLanguageFile", "procedure SetReportLanguageFile(const AFileName: string)", 1, 1,
        [](const TArgs &a) {
          SetReportLanguageFile(StrArg(a, 0, "SetReportLanguageFile"));
          return Variant();
        });
    add("MaxValue", "function MaxValue(AValue1, AValue2: Double): Double", 2, 2,
        [](const TArgs &a) { return Extreme(a, "MaxValue", true); });
    add("MinValue", "function MinValue(AValue1, AValue2: Double): Double", 2, 2,
        [](const TArgs &a) { return Extreme(a, "MinValue", false); });
    add(
        "SetMailParams", "Procedure SetMailParams(AAddress, ASubject: string)", 2, 2,
        [](const TArgs &a) {
          return Variant(SetMailParams(StrArg(a, 0, "SetMailParams"), StrArg(a, 1, "SetMailParams")));
        },
        QStringLiteral("E-mail paraméterek beállítása"));
    return d;
  }();
  return defs;
}

} // namespace

// Replaces entries that already have these names. The wrapper ignores the context, so the
// functions can also be called without a report.
void RegisterReportFunctions(TReportFunctionRegistry &ARegistry)
{
  for (const TDefinition &def : Definitions()) {
    // The captured def refers to the element in the static table, not to the loop variable, so it
    // stays valid after the loop ends.
    ARegistry.Register(
        def.Info.Name,
        [&def](const TArgs &AArgs, TReportFunctionContext &) {
          CheckCount(def, AArgs);
          return def.Call(AArgs);
        },
        def.Info.Declaration, def.Info.Category, def.Info.Description);
  }
}

} // namespace zef::report
