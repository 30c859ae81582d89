#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zef {

class TzefHTMLParser;
class TzefHTMLTag;

// One attribute as written: the name's case kept, the value taken as written (no entity
// decoded, nothing trimmed).
class TzefHTMLAttribute
{
public:
  QString Name;
  QString Value;
  TzefHTMLTag *Owner = nullptr;
  int InnerTextPos = 0; // 1-based position of the value's first character; 0 = no value
};

// A list of tags that owns them or only refers to them.
class TzefHTMLTagList
{
public:
  explicit TzefHTMLTagList(bool AOwnsObjects = false) : FOwnsObjects(AOwnsObjects) {}
  ~TzefHTMLTagList() { Clear(); }
  TzefHTMLTagList(const TzefHTMLTagList &) = delete;
  TzefHTMLTagList &operator=(const TzefHTMLTagList &) = delete;

  int Count() const { return int(FItems.size()); }
  TzefHTMLTag *Items(int AIndex) const { return FItems.at(size_t(AIndex)); }
  TzefHTMLTag *First() const { return FItems.empty() ? nullptr : FItems.front(); }
  TzefHTMLTag *Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  int IndexOf(const TzefHTMLTag *ATag) const;
  void Add(TzefHTMLTag *ATag) { FItems.push_back(ATag); }
  void Clear();
  bool OwnsObjects() const { return FOwnsObjects; }
  // Each entry's TagSource.
  void AssignList(QStringList &AList) const;
  // The first entry from AStartTag on (itself included; from the start when it is null or
  // not in the list) with that name, ignoring case.
  TzefHTMLTag *TagByName(const QString &AName, const TzefHTMLTag *AStartTag = nullptr) const;
  // The same, with the attribute present and its value equal ignoring case.
  TzefHTMLTag *TagByAttributeName(const QString &AName, const QString &AAttributeName,
                                  const QString &AAttributeValue, const TzefHTMLTag *AStartTag = nullptr) const;
  TzefHTMLTag *SelectSingleTag(const QString &APath) const;

private:
  std::vector<TzefHTMLTag *> FItems;
  bool FOwnsObjects;
};

// A typed view of a tag list: Items give the entries' own class.
template <class T>
class TzefHTMLTypedTagList : public TzefHTMLTagList
{
public:
  using TzefHTMLTagList::TzefHTMLTagList;
  T *Items(int AIndex) const { return static_cast<T *>(TzefHTMLTagList::Items(AIndex)); }
  T *First() const { return static_cast<T *>(TzefHTMLTagList::First()); }
  T *Last() const { return static_cast<T *>(TzefHTMLTagList::Last()); }
};

// One tag, closing tag or text node of a page, in document order.
class TzefHTMLTag
{
public:
  TzefHTMLTag(TzefHTMLParser *AParser, const QString &AName, const QString &ASource, TzefHTMLTag *AOwner);
  virtual ~TzefHTMLTag() = default;

  QString Name; // as written; empty for a text node
  TzefHTMLTag *Owner = nullptr;
  bool IsText = false;
  TzefHTMLParser *Parser = nullptr;
  QString TagSource;
  TzefHTMLTag *NextTag = nullptr;
  bool IsClosingTag = false;
  int InnerTextPos = 0;

  int AttributeCount() const { return int(FAttributes.size()); }
  TzefHTMLAttribute &Attribute(int AIndex) const { return *FAttributes.at(size_t(AIndex)); }
  TzefHTMLAttribute &AddAttribute(const QString &AName, const QString &AValue, int APos);
  TzefHTMLAttribute *AttributeByName(const QString &AName) const;
  QString AttributeValue(const QString &AName) const;
  // The text directly inside the tag (the next entry when it is a text node of another
  // owner), else the tag's own source.
  QString Text() const;
  TzefHTMLTag *SelectSingleTag(const QString &APath);

  virtual void AddToLists() {}
  virtual void NotifyParsed();
  virtual bool IsCellContent() const { return true; }

protected:
  int IntAttribute(const char *AName) const;

private:
  std::vector<std::unique_ptr<TzefHTMLAttribute>> FAttributes;
};

class TzefHTMLForm : public TzefHTMLTag
{
public:
  using TzefHTMLTag::TzefHTMLTag;
  TzefHTMLTagList Controls;
  QString FormName() const { return AttributeValue(QStringLiteral("name")); }
  QString Action() const { return AttributeValue(QStringLiteral("action")); }
  QString EncType() const { return AttributeValue(QStringLiteral("enctype")); }
  QString Method() const { return AttributeValue(QStringLiteral("method")); }
  void AddToLists() override;
  void NotifyParsed() override;
};

class TzefHTMLLink : public TzefHTMLTag
{
public:
  using TzefHTMLTag::TzefHTMLTag;
  TzefHTMLTagList Tags; // everything read inside it
  QString Href() const { return AttributeValue(QStringLiteral("href")); }
  QString Target() const { return AttributeValue(QStringLiteral("target")); }
  QString LinkText() const;
  void AddToLists() override;
  void NotifyParsed() override;
};

class TzefHTMLFrame : public TzefHTMLTag
{
public:
  using TzefHTMLTag::TzefHTMLTag;
  QString Src() const { return AttributeValue(QStringLiteral("src")); }
  void AddToLists() override;
  void NotifyParsed() override;
};

class TzefHTMLImage : public TzefHTMLTag
{
public:
  using TzefHTMLTag::TzefHTMLTag;
  QString Src() const { return AttributeValue(QStringLiteral("src")); }
  QString Alt() const { return AttributeValue(QStringLiteral("alt")); }
  int Height() const { return IntAttribute("height"); }
  int Width() const { return IntAttribute("width"); }
  void AddToLists() override;
  void NotifyParsed() override;
};

// Rows and cells: their span and size attributes; they are not content of a cell.
class TzefHTMLTablePart : public TzefHTMLTag
{
public:
  using TzefHTMLTag::TzefHTMLTag;
  int ColSpan() const { return IntAttribute("colspan"); }
  int RowSpan() const { return IntAttribute("rowspan"); }
  int Width() const { return IntAttribute("width"); }
  int Height() const { return IntAttribute("height"); }
  bool IsCellContent() const override { return false; }
};

class TzefHTMLTableCell : public TzefHTMLTablePart
{
public:
  using TzefHTMLTablePart::TzefHTMLTablePart;
  TzefHTMLTagList Tags;
  void AddToLists() override;
  void NotifyParsed() override;
};
using TzefHTMLTableCellList = TzefHTMLTypedTagList<TzefHTMLTableCell>;

class TzefHTMLTableRow : public TzefHTMLTablePart
{
public:
  using TzefHTMLTablePart::TzefHTMLTablePart;
  TzefHTMLTableCellList Cells;
  void AddToLists() override;
  void NotifyParsed() override;
};
using TzefHTMLTableRowList = TzefHTMLTypedTagList<TzefHTMLTableRow>;

class TzefHTMLTable : public TzefHTMLTag
{
public:
  using TzefHTMLTag::TzefHTMLTag;
  TzefHTMLTableRowList Rows;
  int Border() const { return IntAttribute("border"); }
  int CellSpacing() const { return IntAttribute("cellspacing"); }
  int CellPadding() const { return IntAttribute("cellpadding"); }
  int Width() const { return IntAttribute("width"); }
  int Height() const { return IntAttribute("height"); }
  // The last cell of the last row, or null.
  TzefHTMLTableCell *CurrentCell() const;
  void AddToLists() override;
  void NotifyParsed() override;
};

class TzefHTMLMetaTag : public TzefHTMLTag
{
public:
  using TzefHTMLTag::TzefHTMLTag;
  QString MetaName() const { return AttributeValue(QStringLiteral("name")); }
  QString Content() const { return AttributeValue(QStringLiteral("content")); }
  QString HttpEquiv() const { return AttributeValue(QStringLiteral("http-equiv")); }
  void AddToLists() override;
  void NotifyParsed() override;
};

class TzefHTMLFormList : public TzefHTMLTypedTagList<TzefHTMLForm>
{
public:
  using TzefHTMLTypedTagList::TzefHTMLTypedTagList;
  TzefHTMLForm *FormByName(const QString &AName, const TzefHTMLTag *AStartTag = nullptr) const
  {
    return static_cast<TzefHTMLForm *>(TagByAttributeName(QStringLiteral("form"), QStringLiteral("name"), AName, AStartTag));
  }
};
using TzefHTMLLinkList = TzefHTMLTypedTagList<TzefHTMLLink>;
using TzefHTMLImageList = TzefHTMLTypedTagList<TzefHTMLImage>;
using TzefHTMLFrameList = TzefHTMLTypedTagList<TzefHTMLFrame>;
using TzefHTMLTableList = TzefHTMLTypedTagList<TzefHTMLTable>;
using TzefHTMLMetaTagList = TzefHTMLTypedTagList<TzefHTMLMetaTag>;

enum class TzefHTMLParseMethod { pmAll, pmTagsOnly, pmTextOnly };
enum class TzefHTMLTitleStatus { tsNone, tsEnterHead, tsEnterTitle, tsTitleParsed };

// A tolerant HTML reader: the page becomes a flat list of tags and text nodes in document
// order, each knowing its owner, attributes and position; forms, links, images, frames,
// tables with their rows and cells and meta tags are sorted into lists of their own, and
// tags are found by simple selector paths. Markup is read by an HTML5 parser, so broken
// pages (unclosed tags, stray "&") give tags as browsers would read them; nothing is
// rejected.
class TzefHTMLParser : public QObject
{
  Q_OBJECT
public:
  explicit TzefHTMLParser(QObject *AOwner = nullptr);
  ~TzefHTMLParser() override;

  TzefHTMLTagList Tags{true};
  TzefHTMLFormList Forms;
  TzefHTMLLinkList Links;
  TzefHTMLImageList Images;
  TzefHTMLFrameList Frames;
  TzefHTMLTableList Tables;
  TzefHTMLMetaTagList MetaTags;
  QString Keywords, Description, Author, Title;
  TzefHTMLParseMethod ParseMethod = TzefHTMLParseMethod::pmTagsOnly;
  bool IncludeClosingTags = false;
  // Names of tags that never have an end tag (kept for callers; the HTML5 parser knows
  // the void elements itself).
  QStringList NonClosingTags;

  void Parse(const QString &AHTML);
  void Parse(const QStringList &ALines) { Parse(ALines.join(QStringLiteral("\r\n"))); }
  virtual void Clear();
  TzefHTMLTag *SelectSingleTag(const QString &APath) const;

  // During a parse: the "a" being read and the innermost open table.
  TzefHTMLLink *CurrentLink = nullptr;
  TzefHTMLTable *CurrentTable() const { return FTableStack.empty() ? nullptr : FTableStack.back(); }
  TzefHTMLTitleStatus TitleStatus = TzefHTMLTitleStatus::tsNone;

  std::function<void(TzefHTMLParser *, TzefHTMLTag *)> OnParseTag;
  std::function<void(TzefHTMLParser *, TzefHTMLTag *, TzefHTMLAttribute *)> OnParseAttribute;
  std::function<void(TzefHTMLParser *, TzefHTMLForm *)> OnParseForm;
  std::function<void(TzefHTMLParser *, TzefHTMLLink *)> OnParseLink;
  std::function<void(TzefHTMLParser *, TzefHTMLFrame *)> OnParseFrame;
  std::function<void(TzefHTMLParser *, TzefHTMLImage *)> OnParseImage;
  std::function<void(TzefHTMLParser *, TzefHTMLForm *, TzefHTMLTag *)> OnParseFormControl;
  std::function<void(TzefHTMLParser *, TzefHTMLTable *)> OnParseTable;
  std::function<void(TzefHTMLParser *, TzefHTMLTable *, TzefHTMLTableRow *)> OnParseTableRow;
  std::function<void(TzefHTMLParser *, TzefHTMLTable *, TzefHTMLTableRow *, TzefHTMLTableCell *)> OnParseTableCell;
  std::function<void(TzefHTMLParser *, TzefHTMLTable *, TzefHTMLTableRow *, TzefHTMLTableCell *, TzefHTMLTag *)>
      OnParseTableCellTag;
  std::function<void(TzefHTMLParser *, TzefHTMLMetaTag *)> OnParseMetaTag;

protected:
  // Makes the tag object of the class the name calls for and appends it to Tags.
  virtual TzefHTMLTag *CreateTag(const QString &AName, const QString &ASource, int APosition, TzefHTMLTag *AOwner);
  virtual void InitNonClosingTags(QStringList &AList);

private:
  friend class TzefHTMLTag;
  friend class TzefHTMLTable;
  friend struct HtmlWalker;
  void Append(TzefHTMLTag *ATag);
  void ProcessTag(TzefHTMLTag *ATag);
  void ReadHead();
  std::vector<TzefHTMLTable *> FTableStack;
};

} // namespace zef
