#pragma once

// The template object model: a report is pages of bands of objects, plus declared
// variables (name -> expression) and data sets. Loaded from our own XML (reports/README.md
// describes the format); the engine lays it out into a TPreparedReport. Geometry is in
// millimetres, band-relative for objects.

#include "preparedreport.h"

#include "zef/common/zefexception.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace zef::report {

// Template and preparation errors (a bad file, an expression that does not read, a data
// set that does not open).
ZEF_DECLARE_EXCEPTION(EReportError, Exception)

enum class TReportObjectKind { Memo, Line, Picture };
enum class TStretchMode { smDontStretch, smActualHeight, smMaxHeight };
enum class THAlign { haLeft, haCenter, haRight, haBlock };
enum class TVAlign { vaTop, vaCenter, vaBottom };
// Placement of an object inside its band (the reshaping sets baLeft; baNone is free).
enum class TObjectAlign { baNone, baLeft, baRight, baCenter, baWidth, baClient };
enum class TDisplayFormatKind { fkText, fkNumeric, fkDateTime, fkBoolean };

struct TDisplayFormat
{
  TDisplayFormatKind Kind = TDisplayFormatKind::fkText;
  QString FormatStr;  // numeric: "%2.2n", "%.0f", "%d" or a picture "# ##0.00"; date-time: "yyyy.mm.dd."
};

struct TReportObject
{
  TReportObjectKind Kind = TReportObjectKind::Memo;
  QString Name;
  qreal Left = 0, Top = 0, Width = 0, Height = 0;  // mm, in the band
  bool Visible = true;
  // Memo
  QString Text;  // "[expression]" parts are evaluated
  QFont Font;    // point size
  QColor TextColor = Qt::black;
  QColor FillColor;  // invalid: none
  unsigned FrameSides = fsNone;
  QColor FrameColor = Qt::black;
  qreal FrameWidth = 0.2;
  THAlign HAlign = THAlign::haLeft;
  TVAlign VAlign = TVAlign::vaTop;
  TObjectAlign Align = TObjectAlign::baNone;
  bool WordWrap = true;
  bool AutoWidth = false;
  TStretchMode StretchMode = TStretchMode::smDontStretch;
  TDisplayFormat DisplayFormat;
  qreal GapX = 1, GapY = 0.5;  // mm
  QString Hint;
  // Line: from (Left, Top) to (Left + Width, Top + Height); Picture: the image, scaled into the box.
  QImage Picture;
  QString PictureFile;  // as written in the template (relative to its folder)
};

enum class TBandKind {
  ReportTitle,
  PageHeader,
  ColumnHeader,
  MasterData,
  DetailData,
  GroupHeader,
  GroupFooter,
  ReportSummary,
  PageFooter
};

struct TReportBand
{
  TBandKind Kind = TBandKind::MasterData;
  QString Name;
  qreal Height = 0;  // mm
  bool Stretched = false;
  QString DataSetName;  // data bands
  QString Condition;    // group headers: a new group starts when its value changes
  bool StartNewPage = false;
  std::vector<std::unique_ptr<TReportObject>> Objects;

  TReportObject *FindObject(const QString &AName) const;
  TReportObject *AddObject(TReportObjectKind AKind, const QString &AName);
};

struct TReportPage
{
  QString Name;
  qreal PaperWidth = 210, PaperHeight = 297;  // mm, portrait measures
  bool Landscape = false;
  qreal LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
  bool IsReportPage = true;  // false for a dialog page (none are laid out)
  std::vector<std::unique_ptr<TReportBand>> Bands;  // in template order

  TReportBand *FindBand(const QString &AName) const;
  // Inserts a band at AIndex (the end when out of range) and returns it.
  TReportBand *InsertBand(int AIndex, TBandKind AKind, const QString &AName);
};

struct TReportDataSetParam
{
  QString Name;
  QString Expression;  // evaluated at preparation; IN_ parameters without one take the variable
};

struct TReportDataSetDef
{
  QString Name;
  QString SQL;  // empty: a data set the program registers (TzefReport::RegisterDataSet)
  std::vector<TReportDataSetParam> Params;
  QString Master;        // name of the master data set, or empty
  QString MasterFields;  // fields of the master row ...
  QString DetailFields;  // ... that fill these parameters / fields of the detail
  // A memory table of the template (<memtable>): its fields and rows in the memory table's
  // XML form, and the variable whose text, when set, loads it at preparation instead.
  bool MemTable = false;
  QString MemTableXml;
  QString MemTableVariable;
};

struct TReportVariable
{
  QString Name;
  QString Expression;
};

class TReportTemplate
{
public:
  QString Name;      // the report's name (the file's base name unless the XML says otherwise)
  QString FileName;  // where it was loaded from; empty for a built one
  QString Title;
  std::vector<std::unique_ptr<TReportPage>> Pages;
  std::vector<TReportVariable> Variables;  // in declaration order
  std::vector<TReportDataSetDef> DataSets;

  void Clear();
  // EReportError with "<file>, <line>. sor: <what>" on a file that is not a valid template.
  void LoadFromFile(const QString &AFileName);
  void LoadFromXml(const QByteArray &AXml, const QString &AFileNameForMessages = {});
  QByteArray SaveToXml() const;

  TReportPage *AddPage(const QString &AName);
  TReportPage *FindPage(const QString &AName) const;
  const TReportDataSetDef *FindDataSet(const QString &AName) const;
  // Variables: names compare without regard to letter case.
  int IndexOfVariable(const QString &AName) const;
  void SetVariable(const QString &AName, const QString &AExpression);  // adds when missing
  // A name not used by any band or object, "<ABase><n>".
  QString UniqueName(const QString &ABase) const;
};

}  // namespace zef::report
