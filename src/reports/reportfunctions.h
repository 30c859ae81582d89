#pragma once

// The framework's own script functions of report templates, all in the category "ZEF":
// amounts in words, address formatting and display masks (served by handlers other modules
// install), translations from the report language file, and a few general helpers.
// Each is a plain function here; RegisterReportFunctions puts them into a registry under
// the declaration texts template writers see.
//
// The language file is an INI file: section "REPORT", key "DEFAULTLCID" holds the default
// language id; a section named by a language id in decimal ("1033") maps texts to their
// translations ("Számla=Invoice"). Section and key names compare without regard to case.

#include "zef/common/variant.h"

#include <QString>
#include <functional>

namespace zef::report {

class TReportFunctionRegistry;

// The twelve arguments of GetFullCim, in the order a template passes them.
struct TFullCimArgs
{
  QString Irsz;       // postal code
  QString Helyseg;    // town
  QString Utca;       // street
  QString Kozterulet; // kind of public place
  QString Hazszam;    // house number
  QString Epulet;     // building
  QString Lepcsohaz;  // staircase
  QString Emelet;     // floor
  QString Ajto;       // door
  QString Orszag;     // country
  int Nyelv_ID = 0;   // language id
  int Format = 0;     // format id
};

using TFullCimHookFn = std::function<QString(const TFullCimArgs &AArgs)>;
// (decimal kind, currency id, currency type, decimal text) -> display mask
using TDisplayMaskHookFn = std::function<QString(int ADecimalType, int APenznemId, int ADevType, const QString &ADec)>;
using TMailParamsHookFn = std::function<void(const QString &AAddress, const QString &ASubject)>;

// Process-wide handlers, empty until the module that serves them sets them at start-up:
// the common data module the address and the two display masks, the report service module
// the mail parameters.
extern TFullCimHookFn FullCimHook;
extern TDisplayMaskHookFn DisplayMaskHook;
extern TDisplayMaskHookFn DisplayMaskDirectHook;
extern TMailParamsHookFn MailParamsHook;

// What a hooked function gives while its handler is not installed.
inline constexpr const char *kOnlyRuntime = "Only runtime";

QString GetFullCim(const TFullCimArgs &AArgs);
// Every occurrence, case-sensitive; an empty OldPattern leaves S as it is.
QString StringReplace(const QString &S, const QString &AOldPattern, const QString &ANewPattern);
// 1-based position among the format settings' long month names, any case; 0 for none.
int MonthToInt(const QString &St);
// "<days> nap " when there are whole days, then the time of day in the long time format.
QString TimeToStrWithDay(double ATime);
QString GetDisplayMask(int ADecimalType, int APenznemId, int ADevType, const QString &ADec);
QString GetDisplayMaskDirect(int ADecimal, int APenznemId, int ADevType, const QString &ADec);
double MaxValue(double AValue1, double AValue2);
double MinValue(double AValue1, double AValue2);
// Hands the address and subject to the mail handler: "" when it did, "Only runtime" without one.
QString SetMailParams(const QString &AAddress, const QString &ASubject);

// Loads the language file, releasing the one loaded before; a name that does not exist
// (or is empty) leaves none loaded. The file stays loaded until the next call.
void SetReportLanguageFile(const QString &AFileName);
// Releases the language file (program end).
void ReleaseReportLanguageFile();
bool ReportLanguageFileLoaded();
// "DEFAULTLCID" of the loaded file; 0 without one.
int ReportDefaultLanguageId();
// The translation of AID into language Local_ID (0: the default language); AID itself
// when no file is loaded, the id is 0 or the file has no such key.
QString Interpreter(const QString &AID, int Local_ID = 0);

// The report objects' "ITP:" translation through the loaded language file: AValue gets
// the text's translation into ALanguage (not above 0: the file's default language) and
// stays Empty without one.
void LanguageFileInterpreter(const QString &AVarName, Variant &AValue, int ALanguage);

// Registers every function above (and Itp, the short name of Interpreter).
void RegisterReportFunctions(TReportFunctionRegistry &ARegistry);

} // namespace zef::report
