/*
 * Parses HTML with Gumbo and flattens the resulting tree into Tags, a list in document order,
 * while typed lists for forms, links, tables and the like point into it. Parse clears the old
 * result and lets HtmlWalker visit the tree; for a written element, Open creates the tag, files
 * it, reads its attributes and fires the callbacks before the children are visited. Owner keeps
 * the nesting and NextTag the document order. CurrentLink, FTableStack and TitleStatus hold what
 * is open during the walk, so their changes must stay paired with the start and end of an element.
 */
#include "zefhtmlparser.h"

#include <gumbo.h>

#include <set>

namespace zef {

// ---- lists ----------------------------------------------------------------------------

int TzefHTMLTagList::IndexOf(const TzefHTMLTag *ATag) const
{
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == ATag)
      return int(i);
  return -1;
}

// A list with FOwnsObjects set deletes its tags; without it the pointers are just forgotten, and
// the tags live on in the list that owns them.
void TzefHTMLTagList::Clear()
{
  if (FOwnsObjects)
    for (TzefHTMLTag *t : FItems)
      delete t;
  FItems.clear();
}

void TzefHTMLTagList::AssignList(QStringList &AList) const
{
  AList.clear();
  for (const TzefHTMLTag *t : FItems)
    AList.append(t->TagSource);
}

TzefHTMLTag *TzefHTMLTagList::TagByName(const QString &AName, const TzefHTMLTag *AStartTag) const
{
  return TagByAttributeName(AName, QString(), QString(), AStartTag);
}

// The search includes AStartTag itself and runs to the end of the list. A start tag that is not in
// the list gives -1 from IndexOf, which is raised to 0, so the whole list is searched. With an
// empty attribute name the tag name alone decides; otherwise the attribute must be present and its
// value equal, ignoring case.
TzefHTMLTag *TzefHTMLTagList::TagByAttributeName(const QString &AName, const QString &AAttributeName,
                                                 const QString &AAttributeValue, const TzefHTMLTag *AStartTag) const
{
  const int start = std::max(0, AStartTag ? IndexOf(AStartTag) : 0);
  for (size_t i = size_t(start); i < FItems.size(); ++i) {
    TzefHTMLTag *t = FItems[i];
    if (t->Name.compare(AName, Qt::CaseInsensitive) != 0)
      continue;
    if (AAttributeName.isEmpty())
      return t;
    const TzefHTMLAttribute *a = t->AttributeByName(AAttributeName);
    if (a && a->Value.compare(AAttributeValue, Qt::CaseInsensitive) == 0)
      return t;
  }
  return nullptr;
}

TzefHTMLTag *TzefHTMLTagList::SelectSingleTag(const QString &APath) const
{
  TzefHTMLTag *first = First();
  return first ? first->SelectSingleTag(APath) : nullptr;
}

// ---- tags -----------------------------------------------------------------------------

TzefHTMLTag::TzefHTMLTag(TzefHTMLParser *AParser, const QString &AName, const QString &ASource, TzefHTMLTag *AOwner)
  : Name(AName), Owner(AOwner), Parser(AParser), TagSource(ASource)
{
}

TzefHTMLAttribute &TzefHTMLTag::AddAttribute(const QString &AName, const QString &AValue, int APos)
{
  // Attributes are held by unique_ptr, so the returned reference and pointers to earlier
  // attributes stay valid when the vector grows.
  FAttributes.push_back(std::make_unique<TzefHTMLAttribute>());
  TzefHTMLAttribute &a = *FAttributes.back();
  a.Name = AName;
  a.Value = AValue;
  a.Owner = this;
  a.InnerTextPos = APos;
  return a;
}

TzefHTMLAttribute *TzefHTMLTag::AttributeByName(const QString &AName) const
{
  for (const auto &a : FAttributes)
    if (a->Name.compare(AName, Qt::CaseInsensitive) == 0)
      return a.get();
  return nullptr;
}

// A missing attribute and an empty one both give an empty string; use AttributeByName to tell them
// apart.
QString TzefHTMLTag::AttributeValue(const QString &AName) const
{
  const TzefHTMLAttribute *a = AttributeByName(AName);
  return a ? a->Value : QString();
}

// The whole value must be a number: "50" gives 50, while "50%" gives 0, just like a missing
// attribute.
int TzefHTMLTag::IntAttribute(const char *AName) const
{
  bool ok = false;
  const int v = AttributeValue(QString::fromLatin1(AName)).toInt(&ok);
  return ok ? v : 0;
}

QString TzefHTMLTag::Text() const
{
  // A following text with another owner is taken as this tag's content. For <b>Hi</b> the text is
  // owned by b, so b gives "Hi"; for <br>Hi inside a paragraph both belong to the paragraph, so br
  // gives its own source.
  if (!IsText && NextTag && NextTag->IsText && NextTag->Owner != Owner)
    return NextTag->TagSource;
  return TagSource;
}

// Takes the path one step at a time, each search starting from the previous match. The searches
// run forward through the flat list, so a step is not confined to descendants of the tag before
// it, and the starting tag may itself match the first step.
TzefHTMLTag *TzefHTMLTag::SelectSingleTag(const QString &APath)
{
  const QString path = APath.trimmed();
  if (path.isEmpty() || !Parser)
    return nullptr;
  const qsizetype slash = path.indexOf(u'/');
  const QString step = (slash < 0 ? path : path.left(slash)).trimmed();
  const QString rest = slash < 0 ? QString() : path.mid(step.size() + 1).trimmed();
  TzefHTMLTag *match = nullptr;
  const qsizetype bracket = step.indexOf(u'[');
  if (bracket < 0) {
    match = Parser->Tags.TagByName(step, this);
  } else {
    const QString name = step.left(bracket);
    // The closing bracket is taken to be the last character of the step: "td[class=x]" has 11
    // characters with the bracket at 2, so 7 characters from index 3 give "class=x".
    const QString condition = step.mid(bracket + 1, step.size() - bracket - 2);
    const qsizetype eq = condition.indexOf(u'=');
    // Without "=" the wanted value is empty, so input[checked] matches a bare checked attribute
    // but not checked="1".
    if (eq < 0)
      match = Parser->Tags.TagByAttributeName(name, condition, QString(), this);
    else
      match = Parser->Tags.TagByAttributeName(name, condition.left(eq), condition.mid(eq + 1), this);
  }
  if (match && !rest.isEmpty())
    return match->SelectSingleTag(rest);
  return match;
}

// Climbs the owners to the nearest enclosing form and files the control there. A control with no
// form among its owners is left out and not announced. The overrides below call this first, so a
// form control is reported before any event of the derived class.
void TzefHTMLTag::NotifyParsed()
{
  static const QStringList controls{QStringLiteral("input"), QStringLiteral("select"), QStringLiteral("textarea")};
  if (!Parser || !controls.contains(Name, Qt::CaseInsensitive))
    return;
  for (TzefHTMLTag *o = Owner; o; o = o->Owner)
    if (auto *form = dynamic_cast<TzefHTMLForm *>(o)) {
      form->Controls.Add(this);
      if (Parser->OnParseFormControl)
        Parser->OnParseFormControl(Parser, form, this);
      return;
    }
}

void TzefHTMLForm::AddToLists()
{
  Parser->Forms.Add(this);
}

// Open calls this before the children are visited, so a handler of OnParseForm can read the form's
// attributes but finds Controls still empty. Likewise a link has no text yet and a table no rows
// when they are announced.
void TzefHTMLForm::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  if (Parser->OnParseForm)
    Parser->OnParseForm(Parser, this);
}

// Tags also holds what is nested deeper inside the link, so <a><b>Hi</b> there</a> gives "Hi
// there". Spaces are trimmed at the two ends, not between the pieces.
QString TzefHTMLLink::LinkText() const
{
  QString s;
  for (int i = 0; i < Tags.Count(); ++i)
    if (Tags.Items(i)->IsText)
      s += Tags.Items(i)->TagSource;
  return s.trimmed();
}

void TzefHTMLLink::AddToLists()
{
  Parser->Links.Add(this);
  // From here until Walk reaches the end of this element, newly opened tags and texts are added to
  // this link's Tags.
  Parser->CurrentLink = this;
}

void TzefHTMLLink::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  if (Parser->OnParseLink)
    Parser->OnParseLink(Parser, this);
}

void TzefHTMLFrame::AddToLists()
{
  Parser->Frames.Add(this);
}

void TzefHTMLFrame::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  if (Parser->OnParseFrame)
    Parser->OnParseFrame(Parser, this);
}

void TzefHTMLImage::AddToLists()
{
  Parser->Images.Add(this);
}

void TzefHTMLImage::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  if (Parser->OnParseImage)
    Parser->OnParseImage(Parser, this);
}

// The current cell is the last cell of the last row, or null while the table has no row or that
// row no cell.
TzefHTMLTableCell *TzefHTMLTable::CurrentCell() const
{
  const TzefHTMLTableRow *row = Rows.Last();
  return row ? row->Cells.Last() : nullptr;
}

void TzefHTMLTable::AddToLists()
{
  Parser->Tables.Add(this);
  // Walk cuts the stack back when the table element ends, which makes an outer table current again
  // after a nested one.
  Parser->FTableStack.push_back(this);
}

void TzefHTMLTable::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  if (Parser->OnParseTable)
    Parser->OnParseTable(Parser, this);
}

// A row goes to the innermost open table. Without one it stays in Tags but belongs to no table,
// and NotifyParsed raises no row event for it.
void TzefHTMLTableRow::AddToLists()
{
  if (TzefHTMLTable *t = Parser->CurrentTable())
    t->Rows.Add(this);
}

void TzefHTMLTableRow::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  if (TzefHTMLTable *t = Parser->CurrentTable(); t && Parser->OnParseTableRow)
    Parser->OnParseTableRow(Parser, t, this);
}

void TzefHTMLTableCell::AddToLists()
{
  if (TzefHTMLTable *t = Parser->CurrentTable())
    if (TzefHTMLTableRow *row = t->Rows.Last())
      row->Cells.Add(this);
}

void TzefHTMLTableCell::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  TzefHTMLTable *t = Parser->CurrentTable();
  TzefHTMLTableRow *row = t ? t->Rows.Last() : nullptr;
  if (row && Parser->OnParseTableCell)
    Parser->OnParseTableCell(Parser, t, row, this);
}

void TzefHTMLMetaTag::AddToLists()
{
  Parser->MetaTags.Add(this);
}

void TzefHTMLMetaTag::NotifyParsed()
{
  TzefHTMLTag::NotifyParsed();
  if (Parser->OnParseMetaTag)
    Parser->OnParseMetaTag(Parser, this);
}

// ---- the parser -----------------------------------------------------------------------

TzefHTMLParser::TzefHTMLParser(QObject *AOwner) : QObject(AOwner)
{
  InitNonClosingTags(NonClosingTags);
}

TzefHTMLParser::~TzefHTMLParser()
{
  Clear();
}

void TzefHTMLParser::InitNonClosingTags(QStringList &AList)
{
  AList << QStringLiteral("br") << QStringLiteral("input") << QStringLiteral("select") << QStringLiteral("textarea")
        << QStringLiteral("frame") << QStringLiteral("iframe") << QStringLiteral("img") << QStringLiteral("!doctype")
        << QStringLiteral("link");
}

void TzefHTMLParser::Clear()
{
  // The typed lists refer to the tags that Tags owns: empty them first.
  Forms.Clear();
  Links.Clear();
  Images.Clear();
  Frames.Clear();
  Tables.Clear();
  MetaTags.Clear();
  Tags.Clear();
  Keywords.clear();
  Description.clear();
  Author.clear();
  Title.clear();
  CurrentLink = nullptr;
  FTableStack.clear();
}

// The class is chosen by the lower-cased name, while Name keeps the spelling of the source. The
// tag enters Tags at once and is thereby owned; filing it in the typed lists is left to
// AddToLists. Closing tags are made here too, so a closing "table" is a TzefHTMLTable object that
// does not appear in Tables.
TzefHTMLTag *TzefHTMLParser::CreateTag(const QString &AName, const QString &ASource, int APosition, TzefHTMLTag *AOwner)
{
  const QString n = AName.toLower();
  TzefHTMLTag *tag;
  if (n == QLatin1String("form"))
    tag = new TzefHTMLForm(this, AName, ASource, AOwner);
  else if (n == QLatin1String("a"))
    tag = new TzefHTMLLink(this, AName, ASource, AOwner);
  else if (n == QLatin1String("frame") || n == QLatin1String("iframe"))
    tag = new TzefHTMLFrame(this, AName, ASource, AOwner);
  else if (n == QLatin1String("img"))
    tag = new TzefHTMLImage(this, AName, ASource, AOwner);
  else if (n == QLatin1String("table"))
    tag = new TzefHTMLTable(this, AName, ASource, AOwner);
  else if (n == QLatin1String("tr"))
    tag = new TzefHTMLTableRow(this, AName, ASource, AOwner);
  else if (n == QLatin1String("td") || n == QLatin1String("th"))
    tag = new TzefHTMLTableCell(this, AName, ASource, AOwner);
  else if (n == QLatin1String("meta"))
    tag = new TzefHTMLMetaTag(this, AName, ASource, AOwner);
  else
    tag = new TzefHTMLTag(this, AName, ASource, AOwner);
  Append(tag);
  tag->InnerTextPos = APosition;
  return tag;
}

void TzefHTMLParser::Append(TzefHTMLTag *ATag)
{
  // The link must be set before the tag is added, because afterwards Last() would be the new tag
  // itself.
  if (TzefHTMLTag *last = Tags.Last())
    last->NextTag = ATag;
  Tags.Add(ATag);
}

TzefHTMLTag *TzefHTMLParser::SelectSingleTag(const QString &APath) const
{
  return Tags.SelectSingleTag(APath);
}

// Needs the finished lists, so Parse calls it after the walk. The title is the text directly after
// the first title tag, and of several meta tags with the same name the first one counts.
void TzefHTMLParser::ReadHead()
{
  if (TzefHTMLTag *title = Tags.TagByName(QStringLiteral("title")))
    if (title->NextTag && title->NextTag->IsText)
      Title = title->NextTag->TagSource;
  auto meta = [this](const char *name) {
    for (int i = 0; i < MetaTags.Count(); ++i)
      if (MetaTags.Items(i)->MetaName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
        return MetaTags.Items(i)->Content();
    return QString();
  };
  Author = meta("author");
  Description = meta("description");
  Keywords = meta("keywords");
}

// Turns the HTML5 parser's tree into the flat list, in document order.
struct HtmlWalker
{
  TzefHTMLParser &P;
  const QByteArray &Utf8;
  std::vector<int> CharIndex; // UTF-8 byte offset -> 0-based character index
  std::set<size_t> EndTagsSeen;

  HtmlWalker(TzefHTMLParser &parser, const QByteArray &utf8) : P(parser), Utf8(utf8)
  {
    // Gumbo counts in UTF-8 bytes while callers get positions in a QString. One extra entry serves
    // the offset just past the end. For "é<b>" the five bytes give the entries 0, 0, 1, 2, 3, 4,
    // so "<" at byte 2 has position 2.
    CharIndex.resize(size_t(utf8.size()) + 1);
    int chars = 0;
    for (qsizetype i = 0; i < utf8.size();) {
      const uchar c = uchar(utf8[i]);
      const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      // Every byte of a sequence gets the index of its character, so an offset inside one still
      // maps to that character.
      for (int k = 0; k < len && i + k < utf8.size(); ++k)
        CharIndex[size_t(i + k)] = chars;
      chars += len == 4 ? 2 : 1; // four-byte sequences are surrogate pairs in the text
      i += len;
    }
    CharIndex[size_t(utf8.size())] = chars;
  }

  // 1-based position of the character at a byte offset.
  int Pos(size_t offset) const { return CharIndex[std::min(offset, CharIndex.size() - 1)] + 1; }
  // The pointer must lie in the buffer of Utf8, as Gumbo's pieces of the original source do.
  size_t Offset(const char *p) const { return size_t(p - Utf8.constData()); }
  bool TagsParsed() const { return P.ParseMethod != TzefHTMLParseMethod::pmTextOnly; }
  // Even when just tags are wanted, the text of an open link and of the title is kept, since
  // LinkText and ReadHead depend on it.
  bool CollectsText() const
  {
    return P.ParseMethod != TzefHTMLParseMethod::pmTagsOnly || P.CurrentLink ||
           P.TitleStatus == TzefHTMLTitleStatus::tsEnterTitle;
  }

  static QString Piece(const GumboStringPiece &s) { return QString::fromUtf8(s.data, qsizetype(s.length)); }

  static bool IsOrdinary(QChar c)
  {
    return !(c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'"' || c == u'\'' || c == u'=');
  }

  // The start tag's text between "<" and ">", without line breaks and tabs, and the
  // closing "/" of a self-closed tag.
  static QString SourceOf(const GumboStringPiece &original)
  {
    QString s = Piece(original);
    if (s.startsWith(u'<'))
      s.remove(0, 1);
    if (s.endsWith(u'>'))
      s.chop(1);
    if (s.endsWith(u'/'))
      s.chop(1);
    s.remove(u'\t');
    s.remove(u'\n');
    s.remove(u'\r');
    return s;
  }

  void FireCellTag(TzefHTMLTag *tag, TzefHTMLTableCell *cell)
  {
    // A cell obtained from CellFor implies that a table was open.
    if (cell && P.OnParseTableCellTag) {
      TzefHTMLTable *t = P.CurrentTable();
      P.OnParseTableCellTag(&P, t, t->Rows.Last(), cell, tag);
    }
  }

  TzefHTMLTableCell *CellFor(const TzefHTMLTag *tag) const
  {
    TzefHTMLTable *t = P.CurrentTable();
    TzefHTMLTableCell *cell = t ? t->CurrentCell() : nullptr;
    return cell && tag->IsCellContent() ? cell : nullptr;
  }

  void Attributes(TzefHTMLTag *tag, const GumboVector &attributes)
  {
    if (tag->Name.compare(QLatin1String("!DOCTYPE"), Qt::CaseInsensitive) == 0)
      return;
    for (unsigned i = 0; i < attributes.length; ++i) {
      const auto *a = static_cast<const GumboAttribute *>(attributes.data[i]);
      // A bare word has no value: the parser then points its raw value at the name.
      const bool hasValue = a->original_value.length > 0 && a->original_value.data != a->original_name.data;
      QString value = hasValue ? Piece(a->original_value) : QString();
      int pos = 0;
      if (hasValue) {
        size_t start = Offset(a->original_value.data);
        const QChar q = value.front();
        // The quotes are dropped and the start moves on by one byte, so for "red" in quotes the
        // position is that of the r.
        if ((q == u'"' || q == u'\'') && value.size() >= 2 && value.back() == q) {
          value = value.mid(1, value.size() - 2);
          ++start;
        } else if (q == u'"' || q == u'\'') {
          value.remove(0, 1); // an unterminated quote ends with the tag
          ++start;
        }
        // Positions count from 1, so 0 marks an attribute with no value to point at.
        pos = value.isEmpty() ? 0 : Pos(start);
      }
      // Name and value are taken as written in the source, so a reference such as &amp; stays
      // undecoded in the value.
      TzefHTMLAttribute &attr = tag->AddAttribute(Piece(a->original_name), value, pos);
      if (P.OnParseAttribute)
        P.OnParseAttribute(&P, tag, &attr);
    }
  }

  // An opening tag: made, put into the lists, its attributes read and announced.
  TzefHTMLTag *Open(const QString &name, const QString &source, int pos, TzefHTMLTag *owner,
                    const GumboVector *attributes)
  {
    TzefHTMLTag *tag = P.CreateTag(name, source, pos, owner);
    // Done before AddToLists, which may make this tag the current link; a link is therefore not
    // listed among its own Tags.
    if (P.CurrentLink)
      P.CurrentLink->Tags.Add(tag);
    // Also looked up before AddToLists, which can change the current table, row or cell: the tag
    // belongs to the cell that was open before it.
    TzefHTMLTableCell *cell = CellFor(tag);
    if (cell)
      cell->Tags.Add(tag);
    tag->AddToLists();
    // Attributes come before the two notifications below so that their handlers can read them.
    // OnParseAttribute thus fires ahead of OnParseTag for the same tag.
    if (attributes)
      Attributes(tag, *attributes);
    if (P.OnParseTag)
      P.OnParseTag(&P, tag);
    tag->NotifyParsed();
    FireCellTag(tag, cell);
    return tag;
  }

  // A closing tag goes into Tags with an empty source, but not into the typed lists, the current
  // link or the current cell. IsClosingTag is set before the callback so that a handler can tell
  // it from an opening tag.
  void Closing(const QString &name, int pos, TzefHTMLTag *owner)
  {
    if (!P.IncludeClosingTags)
      return;
    TzefHTMLTag *tag = P.CreateTag(name, QString(), pos, owner);
    tag->IsClosingTag = true;
    if (P.OnParseTag)
      P.OnParseTag(&P, tag);
  }

  void Text(const GumboText &text, TzefHTMLTag *owner)
  {
    if (!CollectsText() || text.original_text.length == 0)
      return;
    // A text has an empty name and keeps the raw source, references undecoded. It is built without
    // CreateTag, so Append has to be called here to link it and hand it over to Tags.
    auto *tag = new TzefHTMLTag(&P, QString(), Piece(text.original_text), owner);
    P.Append(tag);
    tag->InnerTextPos = Pos(text.start_pos.offset);
    tag->IsText = true;
    if (P.CurrentLink)
      P.CurrentLink->Tags.Add(tag);
    TzefHTMLTableCell *cell = CellFor(tag);
    if (cell)
      cell->Tags.Add(tag);
    if (P.OnParseTag)
      P.OnParseTag(&P, tag);
    FireCellTag(tag, cell);
  }

  // Visits a node before its children. An element that yields no tag passes its own owner down, so
  // in <table><tr> the row is owned by the table although the parser puts a tbody between them.
  void Walk(const GumboNode *node, TzefHTMLTag *owner)
  {
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
      for (unsigned i = 0; i < node->v.document.children.length; ++i)
        Walk(static_cast<const GumboNode *>(node->v.document.children.data[i]), owner);
      return;
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
      Text(node->v.text, owner);
      return;
    case GUMBO_NODE_COMMENT: {
      if (!TagsParsed())
        return;
      const GumboText &c = node->v.text;
      // Four is the length of "<!--". For <!--x--> at the start of the text, the opening tag gets
      // position 5, that of the x, and the closing one 6. The comment's text is not stored.
      Open(QStringLiteral("!--"), QStringLiteral("!--"), Pos(c.start_pos.offset + 4), owner, nullptr);
      const size_t end = c.start_pos.offset + c.original_text.length;
      if (Piece(c.original_text).endsWith(QLatin1String("-->")))
        Closing(QStringLiteral("!--"), Pos(end - 3), owner ? owner->Owner : nullptr);
      return;
    }
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      break;
    }
    const GumboElement &e = node->v.element;
    // These flags mark elements the parser added or copied to repair the tree. They do not stand
    // in the source at that place, so reporting them would invent or repeat tags.
    const unsigned synthetic = GUMBO_INSERTION_BY_PARSER | GUMBO_INSERTION_RECONSTRUCTED_FORMATTING_ELEMENT |
                               GUMBO_INSERTION_ADOPTION_AGENCY_CLONED;
    const bool written = e.original_tag.length > 0 && (node->parse_flags & synthetic) == 0 && TagsParsed();
    TzefHTMLTag *tag = nullptr;
    // Taken before Open, which pushes a table on the stack; the depth is restored after the
    // children.
    const size_t tableDepth = P.FTableStack.size();
    if (written) {
      const QString source = SourceOf(e.original_tag);
      qsizetype nameEnd = 0;
      while (nameEnd < source.size() && IsOrdinary(source[nameEnd]))
        ++nameEnd;
      const QString name = source.left(nameEnd);
      // The position is that of the first character after the tag: 4 for <b> at the start of the
      // text.
      tag = Open(name, source, Pos(e.start_pos.offset + e.original_tag.length), owner, &e.attributes);
      const QString lower = name.toLower();
      // The status moves forward from none to head to title to parsed, so a title outside the
      // head, or a later one, does not switch on text collection again.
      if (lower == QLatin1String("head") && source.compare(QLatin1String("head"), Qt::CaseInsensitive) == 0 &&
          P.TitleStatus == TzefHTMLTitleStatus::tsNone)
        P.TitleStatus = TzefHTMLTitleStatus::tsEnterHead;
      else if (source.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0 &&
               P.TitleStatus == TzefHTMLTitleStatus::tsEnterHead)
        P.TitleStatus = TzefHTMLTitleStatus::tsEnterTitle;
    }
    for (unsigned i = 0; i < e.children.length; ++i)
      Walk(static_cast<const GumboNode *>(e.children.data[i]), tag ? tag : owner);
    if (!tag)
      return;
    if (P.TitleStatus == TzefHTMLTitleStatus::tsEnterTitle && tag->Name.compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
      P.TitleStatus = TzefHTMLTitleStatus::tsTitleParsed;
    // The end of the element closes what Open began; without this, text after the link would still
    // be added to its Tags.
    if (P.CurrentLink == tag)
      P.CurrentLink = nullptr;
    if (P.FTableStack.size() > tableDepth)
      P.FTableStack.resize(tableDepth);
    if (e.original_end_tag.length > 0) {
      // An end tag that closes several open elements is recorded on each of them; it
      // becomes one closing tag, owned by the owner of the innermost (seen first here).
      if (EndTagsSeen.insert(e.end_pos.offset).second) {
        // Cuts "</" from the front and ">" from the end: "</b>" gives "b".
        QString endName = Piece(e.original_end_tag).mid(2);
        endName.chop(1);
        Closing(endName.trimmed(), Pos(e.end_pos.offset), owner);
      }
    }
  }
};

// Tags from an earlier call are deleted, so callers must not keep pointers across calls. The
// callbacks run in the middle of the walk, so a handler must not call Parse or Clear on this
// parser: the walk still uses the tags they would delete.
void TzefHTMLParser::Parse(const QString &AHTML)
{
  Clear();
  if (AHTML.isEmpty())
    return;
  TitleStatus = TzefHTMLTitleStatus::tsNone;
  // Must outlive the walk, because Gumbo's output points into this buffer. The tags hold QString
  // copies, so the output can be destroyed right afterwards.
  const QByteArray utf8 = AHTML.toUtf8();
  GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size()));
  HtmlWalker walker(*this, utf8);
  walker.Walk(output->document, nullptr);
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  CurrentLink = nullptr;
  FTableStack.clear();
  ReadHead();
}

} // namespace zef
