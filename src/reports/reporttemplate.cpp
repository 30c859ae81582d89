/*
 * Turns a report template from XML into an object tree of pages, bands and objects and writes it
 * back in the same format. LoadFromFile reads the bytes and hands them to LoadFromXml, which lets
 * TReader fill a scratch template and swaps it in only on success. TReader walks the stream once,
 * from the root down, adding items through the same AddPage, InsertBand and AddObject that other
 * callers can use. The name tables serve both directions, so reading and saving agree on the
 * words. Sections that are referred to must come before the ones that refer to them.
 */
#include "reporttemplate.h"

#include "zeffrxmemtable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zef::report {

namespace {

// One row of a word-to-value table. Enum looks up by Name when reading and NameOf by Value when
// saving, so a word changed here makes templates already saved with it unreadable.
struct TNamed
{
  const char16_t *Name;
  int Value;
};

// A kind added to TBandKind needs a row here too: without one NameOf gives an empty type attribute
// on saving, and the reader refuses that.
constexpr TNamed BandKinds[] = {{u"ReportTitle", int(TBandKind::ReportTitle)},
                                {u"PageHeader", int(TBandKind::PageHeader)},
                                {u"ColumnHeader", int(TBandKind::ColumnHeader)},
                                {u"MasterData", int(TBandKind::MasterData)},
                                {u"DetailData", int(TBandKind::DetailData)},
                                {u"GroupHeader", int(TBandKind::GroupHeader)},
                                {u"GroupFooter", int(TBandKind::GroupFooter)},
                                {u"ReportSummary", int(TBandKind::ReportSummary)},
                                {u"PageFooter", int(TBandKind::PageFooter)}};
constexpr TNamed HAligns[] = {{u"left", int(THAlign::haLeft)},
                              {u"center", int(THAlign::haCenter)},
                              {u"right", int(THAlign::haRight)},
                              {u"block", int(THAlign::haBlock)}};
constexpr TNamed VAligns[] = {
    {u"top", int(TVAlign::vaTop)}, {u"center", int(TVAlign::vaCenter)}, {u"bottom", int(TVAlign::vaBottom)}};
constexpr TNamed Aligns[] = {{u"none", int(TObjectAlign::baNone)},     {u"left", int(TObjectAlign::baLeft)},
                             {u"right", int(TObjectAlign::baRight)},   {u"center", int(TObjectAlign::baCenter)},
                             {u"width", int(TObjectAlign::baWidth)},   {u"client", int(TObjectAlign::baClient)}};
constexpr TNamed Stretches[] = {{u"none", int(TStretchMode::smDontStretch)},
                                {u"actual", int(TStretchMode::smActualHeight)},
                                {u"max", int(TStretchMode::smMaxHeight)}};
constexpr TNamed Formats[] = {{u"text", int(TDisplayFormatKind::fkText)},
                              {u"numeric", int(TDisplayFormatKind::fkNumeric)},
                              {u"datetime", int(TDisplayFormatKind::fkDateTime)},
                              {u"boolean", int(TDisplayFormatKind::fkBoolean)}};
// These values are bit flags that Frame combines with OR. The row order is also the order in which
// SaveToXml lists the sides.
constexpr TNamed Sides[] = {{u"left", fsLeft}, {u"top", fsTop}, {u"right", fsRight}, {u"bottom", fsBottom}};

// Linear search from value to word; a value with no row gives an empty string, not an error.
template <size_t N>
QString NameOf(const TNamed (&ATable)[N], int AValue)
{
  for (const TNamed &t : ATable)
    if (t.Value == AValue)
      return QString::fromUtf16(t.Name);
  return {};
}

// Used both for a memo without a font attribute and for objects made in code by AddObject, so the
// two start out alike.
const QString DefaultFontFamily = QStringLiteral("DejaVu Sans");

// Reads one template; every complaint names the file and the line.
// Copies what the reader's current element holds (elements, attributes, text) into the
// writer, up to and including the reader's end of that element.
void CopyElementContent(QXmlStreamReader &AReader, QXmlStreamWriter &AWriter)
{
  // Counts the elements opened inside the current one. For <a><b>x</b></a> with the reader on a, b
  // raises it to 1, the end of b brings it back to 0, and the end of a is then met at 0 and
  // finishes the copy.
  int depth = 0;
  // atEnd is also true after a stream error, so broken input ends the copy quietly; the caller has
  // to ask the reader for the error.
  while (!AReader.atEnd()) {
    const QXmlStreamReader::TokenType t = AReader.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      AWriter.writeStartElement(AReader.name().toString());
      AWriter.writeAttributes(AReader.attributes());
    } else if (t == QXmlStreamReader::EndElement) {
      // The end tag met at depth 0 belongs to the element the caller started, so it is consumed
      // but not written: the caller closes its own element in the writer.
      if (depth-- == 0)
        return;
      AWriter.writeEndElement();
    } else if (t == QXmlStreamReader::Characters && !AReader.isWhitespace()) {
      // Whitespace between elements is dropped, so the indentation that SaveToXml adds does not
      // pile up over repeated loads and saves. Comments are not copied either.
      AWriter.writeCharacters(AReader.text().toString());
    }
  }
}

// Recursive descent over one stream. Each Read method below the root is entered with the stream on
// its element's start tag and leaves it on the matching end tag, which the caller's loop relies
// on. Problems are raised as exceptions, so the template may be half filled at that point and must
// be a scratch object.
class TReader
{
public:
  TReader(TReportTemplate &ATemplate, const QByteArray &AXml, const QString &AFile)
      : FTemplate(ATemplate), FXml(AXml), FFile(AFile)
  {
  }

  void Read()
  {
    // False here means either a stream error or no element at all; the message tells the two
    // apart.
    if (!FXml.readNextStartElement())
      Fail(FXml.hasError() ? FXml.errorString() : QStringLiteral("üres fájl"));
    if (FXml.name() != u"report")
      Fail(QStringLiteral("a gyökérelem nem <report>"));
    Allow({u"name", u"title"});
    // Without the attribute the name set beforehand by LoadFromXml, the file's base name, has to
    // survive, so Text must not overwrite it with an empty string.
    if (Has(u"name"))
      FTemplate.Name = Text(u"name");
    FTemplate.Title = Text(u"title");
    // Data sets have to be read before any page whose bands name them, because ReadBand checks the
    // reference at once.
    while (FXml.readNextStartElement()) {
      if (FXml.name() == u"variables")
        ReadVariables();
      else if (FXml.name() == u"datasets")
        ReadDataSets();
      else if (FXml.name() == u"page")
        ReadPage();
      else
        Unknown();
    }
    // A stream error makes readNextStartElement return false, just like a normal end tag. The
    // nested loops therefore simply run out, and the error surfaces here.
    if (FXml.hasError())
      Fail(FXml.errorString());
  }

private:
  // The line is where the stream stands now, which for an element's attributes is the end of its
  // start tag. Being noreturn lets Enum, Flag and ReadObject end a branch with it and give no
  // value.
  [[noreturn]] void Fail(const QString &AWhat) const
  {
    ZEF_RAISE(EReportError, QStringLiteral("Hibás jelentéssablon: %1, %2. sor: %3")
                                .arg(FFile.isEmpty() ? QStringLiteral("(memória)") : FFile)
                                .arg(FXml.lineNumber())
                                .arg(AWhat));
  }
  [[noreturn]] void Unknown() const { Fail(QStringLiteral("ismeretlen elem <%1>").arg(FXml.name())); }
  // Refuses any attribute not listed, so a misspelled one is reported instead of silently taking
  // its default. Names match by exact case. It must run while the stream is still on the start
  // tag, since moving on discards the attributes.
  void Allow(std::initializer_list<const char16_t *> ANames)
  {
    for (const QXmlStreamAttribute &a : FXml.attributes()) {
      bool ok = false;
      for (const char16_t *n : ANames)
        ok = ok || a.name() == QStringView(n);
      if (!ok)
        Fail(QStringLiteral("ismeretlen jellemző %1 a <%2> elemen").arg(a.name(), FXml.name()));
    }
  }
  bool Has(const char16_t *AName) const { return FXml.attributes().hasAttribute(QString::fromUtf16(AName)); }
  // The default stands in only for a missing attribute; one written as empty yields an empty
  // string.
  QString Text(const char16_t *AName, const QString &ADefault = {}) const
  {
    return Has(AName) ? FXml.attributes().value(QString::fromUtf16(AName)).toString() : ADefault;
  }
  // Tests presence, not content: an attribute written as empty passes.
  QString Required(const char16_t *AName) const
  {
    if (!Has(AName))
      Fail(QStringLiteral("hiányzik a(z) %1 jellemző a <%2> elemről").arg(QString::fromUtf16(AName), FXml.name()));
    return Text(AName);
  }
  qreal Number(const char16_t *AName, qreal ADefault) const
  {
    if (!Has(AName))
      return ADefault;
    bool ok = false;
    const qreal v = Text(AName).toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < -10000 || v > 10000)
      Fail(QStringLiteral("a(z) %1 jellemző nem szám: %2").arg(QString::fromUtf16(AName), Text(AName)));
    return v;
  }
  // For sizes, margins and gaps, which cannot be below zero; positions go through Number, since an
  // object may start left of or above its band's origin.
  qreal Measure(const char16_t *AName, qreal ADefault) const
  {
    const qreal v = Number(AName, ADefault);
    if (v < 0)
      Fail(QStringLiteral("a(z) %1 jellemző nem lehet negatív").arg(QString::fromUtf16(AName)));
    return v;
  }
  // Accepts 1, 0, true and false in any letter case; anything else, an empty value included, is an
  // error and does not count as false.
  bool Flag(const char16_t *AName, bool ADefault) const
  {
    if (!Has(AName))
      return ADefault;
    const QString v = Text(AName).toLower();
    if (v == u"1" || v == u"true")
      return true;
    if (v == u"0" || v == u"false")
      return false;
    Fail(QStringLiteral("a(z) %1 jellemző nem logikai érték: %2").arg(QString::fromUtf16(AName), v));
  }
  QColor Color(const char16_t *AName, const QColor &ADefault) const
  {
    if (!Has(AName))
      return ADefault;
    // Takes what Qt understands, such as "#ff0000" or "red". The default is returned unchecked
    // above, which lets a caller pass an invalid colour to mean none.
    const QColor c = QColor::fromString(Text(AName));
    if (!c.isValid())
      Fail(QStringLiteral("a(z) %1 jellemző nem szín: %2").arg(QString::fromUtf16(AName), Text(AName)));
    return c;
  }
  // The table must hold values of E, as the match is cast straight back to it. Words compare
  // without regard to letter case.
  template <class E, size_t N>
  E Enum(const char16_t *AName, const TNamed (&ATable)[N], E ADefault) const
  {
    if (!Has(AName))
      return ADefault;
    const QString v = Text(AName);
    for (const TNamed &t : ATable)
      if (v.compare(QString::fromUtf16(t.Name), Qt::CaseInsensitive) == 0)
        return E(t.Value);
    Fail(QStringLiteral("a(z) %1 jellemző értéke ismeretlen: %2").arg(QString::fromUtf16(AName), v));
  }
  // Moves the stream to the end tag of an element that may have no children. Skipping this would
  // leave the stream inside that element, and the parent's loop would take its end tag for its own
  // and stop early.
  void NoChildren()
  {
    while (FXml.readNextStartElement())
      Unknown();
  }

  void ReadVariables()
  {
    Allow({});
    while (FXml.readNextStartElement()) {
      if (FXml.name() != u"variable")
        Unknown();
      Allow({u"name", u"value"});
      const QString name = Required(u"name");
      // Compares without regard to letter case, so "Total" and "TOTAL" clash.
      if (FTemplate.IndexOfVariable(name) >= 0)
        Fail(QStringLiteral("kétszer megadott változó: %1").arg(name));
      FTemplate.Variables.push_back({name, Text(u"value")});
      NoChildren();
    }
  }

  // <memtable name variable> with the memory table's <fields> and <rows> inside.
  void ReadMemTable()
  {
    Allow({u"name", u"variable"});
    TReportDataSetDef def;
    def.Name = Required(u"name");
    if (FTemplate.FindDataSet(def.Name))
      Fail(QStringLiteral("kétszer megadott adathalmaz: %1").arg(def.Name));
    def.MemTable = true;
    def.MemTableVariable = Text(u"variable");
    // The content is copied as it stands; the memory table reads it (and says what is wrong).
    QString xml;
    QXmlStreamWriter w(&xml);
    // The copy gets a bare outer element: name and variable are kept in the definition's own
    // fields, and SaveToXml writes them back from there.
    w.writeStartElement(QStringLiteral("memtable"));
    CopyElementContent(FXml, w);
    // Must come before the trial load, otherwise a copy cut short by broken XML would be judged as
    // if it were whole.
    if (FXml.hasError())
      Fail(FXml.errorString());
    w.writeEndElement();
    def.MemTableXml = xml;
    try {
      // A throwaway table loads the content just to check it, so a bad field or row is reported at
      // load time with file and line rather than when the report is prepared.
      TzefFRXMemTable check(def.Name);
      check.LoadFromXML(xml);
    } catch (const Exception &e) {
      Fail(e.Message());
    }
    FTemplate.DataSets.push_back(std::move(def));
  }

  void ReadDataSets()
  {
    Allow({});
    while (FXml.readNextStartElement()) {
      if (FXml.name() == u"memtable") {
        ReadMemTable();
        continue;
      }
      if (FXml.name() != u"dataset")
        Unknown();
      Allow({u"name", u"master", u"masterfields", u"detailfields"});
      TReportDataSetDef def;
      def.Name = Required(u"name");
      if (FTemplate.FindDataSet(def.Name))
        Fail(QStringLiteral("kétszer megadott adathalmaz: %1").arg(def.Name));
      def.Master = Text(u"master");
      def.MasterFields = Text(u"masterfields");
      def.DetailFields = Text(u"detailfields");
      // The definition being read is not in the list yet, so a data set can name neither itself
      // nor a later one as master. This rules out cycles and keeps masters ahead of their details.
      if (!def.Master.isEmpty() && !FTemplate.FindDataSet(def.Master))
        Fail(QStringLiteral("a(z) %1 fő adathalmaz nincs előbb megadva").arg(def.Master));
      if (!def.Master.isEmpty() && def.MasterFields.isEmpty())
        Fail(QStringLiteral("a(z) %1 adathalmaznál hiányzik a masterfields").arg(def.Name));
      while (FXml.readNextStartElement()) {
        if (FXml.name() == u"sql") {
          Allow({});
          // A child element inside the SQL puts the stream into error; the loops then run out and
          // Read reports it.
          def.SQL = FXml.readElementText().trimmed();
        } else if (FXml.name() == u"param") {
          Allow({u"name", u"value"});
          def.Params.push_back({Required(u"name"), Text(u"value")});
          NoChildren();
        } else {
          Unknown();
        }
      }
      FTemplate.DataSets.push_back(std::move(def));
    }
  }

  void ReadPage()
  {
    Allow({u"name", u"width", u"height", u"paper", u"orientation", u"left", u"top", u"right", u"bottom", u"dialog"});
    TReportPage *page = FTemplate.AddPage(Required(u"name"));
    // A paper name only sets the starting measures; explicit width and height below override it.
    // For example, paper="A5" with width="160" gives 160 x 210 mm. With neither, the page keeps
    // its A4 default.
    if (Has(u"paper")) {
      const QString paper = Text(u"paper").toUpper();
      if (paper == u"A4")
        page->PaperWidth = 210, page->PaperHeight = 297;
      else if (paper == u"A5")
        page->PaperWidth = 148, page->PaperHeight = 210;
      else if (paper == u"A3")
        page->PaperWidth = 297, page->PaperHeight = 420;
      else if (paper == u"LETTER")
        page->PaperWidth = 215.9, page->PaperHeight = 279.4;
      else
        Fail(QStringLiteral("ismeretlen papírméret: %1").arg(Text(u"paper")));
    }
    page->PaperWidth = Measure(u"width", page->PaperWidth);
    page->PaperHeight = Measure(u"height", page->PaperHeight);
    // Checked after both sources are merged, so the 10 mm minimum holds for the measures really
    // used.
    if (page->PaperWidth < 10 || page->PaperHeight < 10)
      Fail(QStringLiteral("túl kicsi papírméret"));
    const QString orientation = Text(u"orientation", QStringLiteral("portrait"));
    if (orientation != u"portrait" && orientation != u"landscape")
      Fail(QStringLiteral("ismeretlen tájolás: %1").arg(orientation));
    // Only the flag is set; the width and height stay as given, in portrait measures, and are not
    // swapped.
    page->Landscape = orientation == u"landscape";
    page->LeftMargin = Measure(u"left", 10);
    page->TopMargin = Measure(u"top", 10);
    page->RightMargin = Measure(u"right", 10);
    page->BottomMargin = Measure(u"bottom", 10);
    // The file marks the exception and the field holds the opposite: a page is a report page
    // unless dialog is set.
    page->IsReportPage = !Flag(u"dialog", false);
    while (FXml.readNextStartElement()) {
      if (FXml.name() != u"band")
        Unknown();
      ReadBand(*page);
    }
  }

  void ReadBand(TReportPage &APage)
  {
    Allow({u"type", u"name", u"height", u"stretched", u"dataset", u"condition", u"startnewpage"});
    const TBandKind kind = Enum(u"type", BandKinds, TBandKind::MasterData);
    // Enum returns MasterData for a missing type, so absence is caught here, where Required raises
    // the usual message.
    if (!Has(u"type"))
      Required(u"type");
    const QString name = Required(u"name");
    // Bands and objects share one set of names over the whole template, folded to upper case, so a
    // memo cannot reuse the name of a band, even one on another page.
    if (FNames.contains(name.toUpper()))
      Fail(QStringLiteral("kétszer használt név: %1").arg(name));
    FNames.insert(name.toUpper());
    // An index of -1 appends, which keeps the bands in file order.
    TReportBand *band = APage.InsertBand(-1, kind, name);
    band->Height = Measure(u"height", 0);
    band->Stretched = Flag(u"stretched", false);
    band->DataSetName = Text(u"dataset");
    band->Condition = Text(u"condition");
    band->StartNewPage = Flag(u"startnewpage", false);
    if (!band->DataSetName.isEmpty() && !FTemplate.FindDataSet(band->DataSetName))
      Fail(QStringLiteral("ismeretlen adathalmaz: %1").arg(band->DataSetName));
    // A group header starts a new group when its condition's value changes, so without a condition
    // it would have nothing to compare.
    if (kind == TBandKind::GroupHeader && band->Condition.isEmpty())
      Fail(QStringLiteral("a(z) %1 csoportfejnek nincs feltétele").arg(name));
    while (FXml.readNextStartElement())
      ReadObject(*band);
  }

  void ReadObject(TReportBand &ABand)
  {
    // Left unset on purpose: each branch either assigns it or ends in Unknown, which does not
    // return.
    TReportObjectKind kind;
    if (FXml.name() == u"memo")
      kind = TReportObjectKind::Memo;
    else if (FXml.name() == u"line")
      kind = TReportObjectKind::Line;
    else if (FXml.name() == u"picture")
      kind = TReportObjectKind::Picture;
    else
      Unknown();
    // Each kind has its own attribute list, so a memo attribute such as font on a line is an error
    // instead of being ignored.
    if (kind == TReportObjectKind::Memo)
      Allow({u"name",      u"left",    u"top",       u"width",    u"height",     u"visible", u"font",
             u"size",      u"bold",    u"italic",    u"underline", u"color",     u"fill",    u"frame",
             u"framecolor", u"framewidth", u"halign", u"valign",  u"align",      u"wordwrap", u"autowidth",
             u"stretch",   u"format",  u"formatstr", u"gapx",     u"gapy",       u"hint"});
    else if (kind == TReportObjectKind::Line)
      Allow({u"name", u"left", u"top", u"width", u"height", u"visible", u"color", u"linewidth"});
    else
      Allow({u"name", u"left", u"top", u"width", u"height", u"visible", u"file"});
    const QString name = Required(u"name");
    if (FNames.contains(name.toUpper()))
      Fail(QStringLiteral("kétszer használt név: %1").arg(name));
    FNames.insert(name.toUpper());
    TReportObject *o = ABand.AddObject(kind, name);
    o->Left = Number(u"left", 0);
    o->Top = Number(u"top", 0);
    // A line runs from its corner by Width and Height, so negative values are meaningful: left 50
    // with width -20 ends at 30. Boxes must not be negative.
    o->Width = kind == TReportObjectKind::Line ? Number(u"width", 0) : Measure(u"width", 0);
    o->Height = kind == TReportObjectKind::Line ? Number(u"height", 0) : Measure(u"height", 0);
    o->Visible = Flag(u"visible", true);
    if (kind == TReportObjectKind::Memo) {
      o->Font = QFont(Text(u"font", DefaultFontFamily));
      const qreal size = Measure(u"size", 10);
      if (size < 1 || size > 200)
        Fail(QStringLiteral("a betűméret 1 és 200 pont között lehet"));
      o->Font.setPointSizeF(size);
      o->Font.setBold(Flag(u"bold", false));
      o->Font.setItalic(Flag(u"italic", false));
      o->Font.setUnderline(Flag(u"underline", false));
      o->TextColor = Color(u"color", Qt::black);
      // An invalid colour means no fill; SaveToXml then leaves the attribute out and it loads back
      // as invalid.
      o->FillColor = Color(u"fill", QColor());
      o->FrameSides = Frame(Text(u"frame"));
      o->FrameColor = Color(u"framecolor", Qt::black);
      o->FrameWidth = Measure(u"framewidth", 0.2);
      o->HAlign = Enum(u"halign", HAligns, THAlign::haLeft);
      o->VAlign = Enum(u"valign", VAligns, TVAlign::vaTop);
      o->Align = Enum(u"align", Aligns, TObjectAlign::baNone);
      o->WordWrap = Flag(u"wordwrap", true);
      o->AutoWidth = Flag(u"autowidth", false);
      o->StretchMode = Enum(u"stretch", Stretches, TStretchMode::smDontStretch);
      o->DisplayFormat.Kind = Enum(u"format", Formats, TDisplayFormatKind::fkText);
      o->DisplayFormat.FormatStr = Text(u"formatstr");
      o->GapX = Measure(u"gapx", 1);
      o->GapY = Measure(u"gapy", 0.5);
      o->Hint = Text(u"hint");
      // Reading the text moves the stream to the end tag, so this has to follow the last
      // attribute. The text is not trimmed, since spaces and line breaks belong to the memo.
      o->Text = FXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
      if (FXml.hasError())
        Fail(FXml.errorString());
    } else if (kind == TReportObjectKind::Line) {
      // A line has no fields of its own: its colour lives in TextColor and its thickness in
      // FrameWidth, and SaveToXml takes them from there.
      o->TextColor = Color(u"color", Qt::black);
      o->FrameWidth = Measure(u"linewidth", 0.2);
      NoChildren();
    } else {
      o->PictureFile = Text(u"file");
      // Read even when a file is named, because this also moves the stream past the element.
      // Trimming makes an element holding only whitespace count as having no picture.
      const QString content = FXml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
      if (FXml.hasError())
        Fail(FXml.errorString());
      // A named file wins over embedded content. With neither, Picture stays null and the object
      // is still valid.
      if (!o->PictureFile.isEmpty()) {
        // Relative names are resolved against the template's own folder, not the program's working
        // directory.
        const QString path = QFileInfo(FFile).absoluteDir().filePath(o->PictureFile);
        if (!o->Picture.load(path))
          Fail(QStringLiteral("a kép nem olvasható: %1").arg(o->PictureFile));
      } else if (!content.isEmpty()) {
        if (!o->Picture.loadFromData(QByteArray::fromBase64(content.toLatin1())))
          Fail(QStringLiteral("a(z) %1 kép tartalma nem olvasható").arg(name));
      }
    }
  }

  // Reads a comma-separated list of sides: "left, bottom" is split and trimmed to fsLeft |
  // fsBottom. The words "none" and "all" count only when they stand alone, and letter case
  // matters.
  unsigned Frame(const QString &AText) const
  {
    if (AText.isEmpty() || AText == u"none")
      return fsNone;
    if (AText == u"all")
      return fsAll;
    unsigned sides = fsNone;
    for (const QString &part : AText.split(u',', Qt::SkipEmptyParts)) {
      bool known = false;
      for (const TNamed &t : Sides)
        if (part.trimmed() == QString::fromUtf16(t.Name))
          sides |= unsigned(t.Value), known = true;
      if (!known)
        Fail(QStringLiteral("ismeretlen keretoldal: %1").arg(part));
    }
    return sides;
  }

  TReportTemplate &FTemplate;
  QXmlStreamReader FXml;
  QString FFile;
  // Upper-case names of the bands and objects read so far, for the duplicate checks in ReadBand
  // and ReadObject.
  QSet<QString> FNames;
};

// Ten significant digits hide binary rounding while keeping measures exact enough: 0.1 + 0.2 is
// written as 0.3, and 297 as plain 297. The decimal sign is a point in any locale, as Number
// expects.
QString Num(qreal v) { return QString::number(v, 'g', 10); }

}  // namespace

// The band keeps ownership of what is returned; null when there is no match.
TReportObject *TReportBand::FindObject(const QString &AName) const
{
  for (const auto &o : Objects)
    if (o->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return o.get();
  return nullptr;
}

// Does not check the name for duplicates; callers building a template in code can get a free one
// from UniqueName. The returned pointer stays valid as more objects are added, since the vector
// holds owning pointers and not the objects themselves.
TReportObject *TReportBand::AddObject(TReportObjectKind AKind, const QString &AName)
{
  auto o = std::make_unique<TReportObject>();
  o->Kind = AKind;
  o->Name = AName;
  o->Font = QFont(DefaultFontFamily);
  o->Font.setPointSizeF(10);
  Objects.push_back(std::move(o));
  return Objects.back().get();
}

TReportBand *TReportPage::FindBand(const QString &AName) const
{
  for (const auto &b : Bands)
    if (b->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return b.get();
  return nullptr;
}

TReportBand *TReportPage::InsertBand(int AIndex, TBandKind AKind, const QString &AName)
{
  auto b = std::make_unique<TReportBand>();
  b->Kind = AKind;
  b->Name = AName;
  // Taken before the move, after which b is empty.
  TReportBand *raw = b.get();
  if (AIndex < 0 || AIndex >= int(Bands.size()))
    Bands.push_back(std::move(b));
  else
    Bands.insert(Bands.begin() + AIndex, std::move(b));
  return raw;
}

void TReportTemplate::Clear()
{
  Name.clear();
  FileName.clear();
  Title.clear();
  Pages.clear();
  Variables.clear();
  DataSets.clear();
}

void TReportTemplate::LoadFromFile(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EReportError, QStringLiteral("A jelentéssablon nem nyitható meg: %1").arg(AFileName));
  LoadFromXml(f.readAll(), AFileName);
}

// The file name does more than label messages: it becomes FileName, supplies the default report
// name and gives the folder for picture files. On success the old pages are destroyed, so pointers
// into them must not be kept across a call.
void TReportTemplate::LoadFromXml(const QByteArray &AXml, const QString &AFileNameForMessages)
{
  TReportTemplate loaded;
  loaded.FileName = AFileNameForMessages;
  // Only the last suffix is cut: "stock.daily.xml" gives "stock.daily". A name attribute on the
  // root replaces it.
  loaded.Name = QFileInfo(AFileNameForMessages).completeBaseName();
  TReader(loaded, AXml, AFileNameForMessages).Read();
  // Only a whole template replaces the one held: a bad file changes nothing.
  *this = std::move(loaded);
}

// Many attributes are written only when they differ from what the reader assumes for a missing
// one, so a changed default in TReader must be matched here. Each element's attributes must be
// written before its text or children.
QByteArray TReportTemplate::SaveToXml() const
{
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("report"));
  w.writeAttribute(QStringLiteral("name"), Name);
  if (!Title.isEmpty())
    w.writeAttribute(QStringLiteral("title"), Title);
  if (!Variables.empty()) {
    w.writeStartElement(QStringLiteral("variables"));
    for (const TReportVariable &v : Variables) {
      w.writeEmptyElement(QStringLiteral("variable"));
      w.writeAttribute(QStringLiteral("name"), v.Name);
      w.writeAttribute(QStringLiteral("value"), v.Expression);
    }
    w.writeEndElement();
  }
  if (!DataSets.empty()) {
    w.writeStartElement(QStringLiteral("datasets"));
    for (const TReportDataSetDef &d : DataSets) {
      if (d.MemTable) {
        w.writeStartElement(QStringLiteral("memtable"));
        w.writeAttribute(QStringLiteral("name"), d.Name);
        if (!d.MemTableVariable.isEmpty())
          w.writeAttribute(QStringLiteral("variable"), d.MemTableVariable);
        // The stored content without its own outer element.
        QXmlStreamReader r(d.MemTableXml);
        // Steps onto the stored outer element so that only its content is copied into the one just
        // opened. If the stored text is empty, the reader is at its end and nothing is added.
        r.readNextStartElement();
        CopyElementContent(r, w);
        w.writeEndElement();
        continue;
      }
      w.writeStartElement(QStringLiteral("dataset"));
      w.writeAttribute(QStringLiteral("name"), d.Name);
      if (!d.Master.isEmpty()) {
        w.writeAttribute(QStringLiteral("master"), d.Master);
        // Written whenever there is a master, because the reader demands it beside one.
        w.writeAttribute(QStringLiteral("masterfields"), d.MasterFields);
        if (!d.DetailFields.isEmpty())
          w.writeAttribute(QStringLiteral("detailfields"), d.DetailFields);
      }
      // No sql element means a data set registered by the program, so an empty query is left out
      // rather than written as an empty element.
      if (!d.SQL.isEmpty())
        w.writeTextElement(QStringLiteral("sql"), d.SQL);
      for (const TReportDataSetParam &p : d.Params) {
        w.writeEmptyElement(QStringLiteral("param"));
        w.writeAttribute(QStringLiteral("name"), p.Name);
        w.writeAttribute(QStringLiteral("value"), p.Expression);
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  for (const auto &p : Pages) {
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("name"), p->Name);
    // The size goes out as plain numbers; a paper name used in the source file is not remembered.
    w.writeAttribute(QStringLiteral("width"), Num(p->PaperWidth));
    w.writeAttribute(QStringLiteral("height"), Num(p->PaperHeight));
    w.writeAttribute(QStringLiteral("orientation"), p->Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), Num(p->LeftMargin));
    w.writeAttribute(QStringLiteral("top"), Num(p->TopMargin));
    w.writeAttribute(QStringLiteral("right"), Num(p->RightMargin));
    w.writeAttribute(QStringLiteral("bottom"), Num(p->BottomMargin));
    if (!p->IsReportPage)
      w.writeAttribute(QStringLiteral("dialog"), QStringLiteral("1"));
    for (const auto &b : p->Bands) {
      w.writeStartElement(QStringLiteral("band"));
      w.writeAttribute(QStringLiteral("type"), NameOf(BandKinds, int(b->Kind)));
      w.writeAttribute(QStringLiteral("name"), b->Name);
      w.writeAttribute(QStringLiteral("height"), Num(b->Height));
      if (b->Stretched)
        w.writeAttribute(QStringLiteral("stretched"), QStringLiteral("1"));
      if (!b->DataSetName.isEmpty())
        w.writeAttribute(QStringLiteral("dataset"), b->DataSetName);
      if (!b->Condition.isEmpty())
        w.writeAttribute(QStringLiteral("condition"), b->Condition);
      if (b->StartNewPage)
        w.writeAttribute(QStringLiteral("startnewpage"), QStringLiteral("1"));
      for (const auto &o : b->Objects) {
        const char *tag = o->Kind == TReportObjectKind::Memo ? "memo" : o->Kind == TReportObjectKind::Line ? "line" : "picture";
        w.writeStartElement(QString::fromLatin1(tag));
        w.writeAttribute(QStringLiteral("name"), o->Name);
        w.writeAttribute(QStringLiteral("left"), Num(o->Left));
        w.writeAttribute(QStringLiteral("top"), Num(o->Top));
        w.writeAttribute(QStringLiteral("width"), Num(o->Width));
        w.writeAttribute(QStringLiteral("height"), Num(o->Height));
        if (!o->Visible)
          w.writeAttribute(QStringLiteral("visible"), QStringLiteral("0"));
        if (o->Kind == TReportObjectKind::Memo) {
          w.writeAttribute(QStringLiteral("font"), o->Font.family());
          w.writeAttribute(QStringLiteral("size"), Num(o->Font.pointSizeF()));
          if (o->Font.bold())
            w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
          if (o->Font.italic())
            w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
          if (o->Font.underline())
            w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
          w.writeAttribute(QStringLiteral("color"), o->TextColor.name());
          if (o->FillColor.isValid())
            w.writeAttribute(QStringLiteral("fill"), o->FillColor.name());
          // Without a side the frame's colour and width are not written, and they load back as
          // black and 0.2.
          if (o->FrameSides != fsNone) {
            QStringList sides;
            for (const TNamed &t : Sides)
              if (o->FrameSides & unsigned(t.Value))
                sides << QString::fromUtf16(t.Name);
            w.writeAttribute(QStringLiteral("frame"), sides.join(u','));
            w.writeAttribute(QStringLiteral("framecolor"), o->FrameColor.name());
            w.writeAttribute(QStringLiteral("framewidth"), Num(o->FrameWidth));
          }
          w.writeAttribute(QStringLiteral("halign"), NameOf(HAligns, int(o->HAlign)));
          w.writeAttribute(QStringLiteral("valign"), NameOf(VAligns, int(o->VAlign)));
          w.writeAttribute(QStringLiteral("align"), NameOf(Aligns, int(o->Align)));
          w.writeAttribute(QStringLiteral("wordwrap"), o->WordWrap ? QStringLiteral("1") : QStringLiteral("0"));
          w.writeAttribute(QStringLiteral("autowidth"), o->AutoWidth ? QStringLiteral("1") : QStringLiteral("0"));
          w.writeAttribute(QStringLiteral("stretch"), NameOf(Stretches, int(o->StretchMode)));
          w.writeAttribute(QStringLiteral("format"), NameOf(Formats, int(o->DisplayFormat.Kind)));
          if (!o->DisplayFormat.FormatStr.isEmpty())
            w.writeAttribute(QStringLiteral("formatstr"), o->DisplayFormat.FormatStr);
          w.writeAttribute(QStringLiteral("gapx"), Num(o->GapX));
          w.writeAttribute(QStringLiteral("gapy"), Num(o->GapY));
          if (!o->Hint.isEmpty())
            w.writeAttribute(QStringLiteral("hint"), o->Hint);
          w.writeCharacters(o->Text);
        } else if (o->Kind == TReportObjectKind::Line) {
          w.writeAttribute(QStringLiteral("color"), o->TextColor.name());
          w.writeAttribute(QStringLiteral("linewidth"), Num(o->FrameWidth));
        } else if (!o->Picture.isNull()) {
          // The image is embedded as base64 PNG wherever it came from, and the file attribute is
          // not written, so the saved template no longer needs the picture file beside it.
          QByteArray png;
          QBuffer buf(&png);
          buf.open(QIODevice::WriteOnly);
          o->Picture.save(&buf, "PNG");
          w.writeCharacters(QString::fromLatin1(png.toBase64()));
        }
        w.writeEndElement();
      }
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

// Names are not checked for duplicates; FindPage returns the first match.
TReportPage *TReportTemplate::AddPage(const QString &AName)
{
  Pages.push_back(std::make_unique<TReportPage>());
  Pages.back()->Name = AName;
  return Pages.back().get();
}

TReportPage *TReportTemplate::FindPage(const QString &AName) const
{
  for (const auto &p : Pages)
    if (p->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return p.get();
  return nullptr;
}

// The pointer leads into the DataSets vector itself, so unlike page and band pointers it may
// dangle once a data set is added or removed.
const TReportDataSetDef *TReportTemplate::FindDataSet(const QString &AName) const
{
  for (const TReportDataSetDef &d : DataSets)
    if (d.Name.compare(AName, Qt::CaseInsensitive) == 0)
      return &d;
  return nullptr;
}

int TReportTemplate::IndexOfVariable(const QString &AName) const
{
  for (size_t i = 0; i < Variables.size(); ++i)
    if (Variables[i].Name.compare(AName, Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// An existing variable keeps its place and its original spelling: setting "total" when "Total" is
// declared changes only the expression of "Total".
void TReportTemplate::SetVariable(const QString &AName, const QString &AExpression)
{
  const int i = IndexOfVariable(AName);
  if (i >= 0)
    Variables[size_t(i)].Expression = AExpression;
  else
    Variables.push_back({AName, AExpression});
}

// Gathers the names of bands and objects, not of pages, folded to upper case as the reader does,
// so a result passes its duplicate check. Nothing is reserved: a second call before the name is
// used returns the same one.
QString TReportTemplate::UniqueName(const QString &ABase) const
{
  QSet<QString> used;
  for (const auto &p : Pages)
    for (const auto &b : p->Bands) {
      used.insert(b->Name.toUpper());
      for (const auto &o : b->Objects)
        used.insert(o->Name.toUpper());
    }
  // Takes the lowest free number: with Memo1, MEMO2 and Memo4 in use, the base "Memo" gives Memo3.
  // The set is finite, so the loop ends.
  for (int n = 1;; ++n) {
    const QString name = ABase + QString::number(n);
    if (!used.contains(name.toUpper()))
      return name;
  }
}

}  // namespace zef::report
