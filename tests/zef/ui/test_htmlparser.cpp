// The tolerant HTML reader on pages of our own making, broken ones among them: the flat
// tag list, typed lists, head values, positions and selector paths.
#include "zef/ui/zefhtmlparser.h"

#include <gtest/gtest.h>

using namespace zef;

namespace {

// A registry result page written carelessly: unclosed list items, cells, rows, dt/dd,
// unquoted attributes, stray ampersands and a comment.
const QString RegistryPage = QStringLiteral(
    "<!DOCTYPE html>\n<html><head><title>Cégkereső – találatok</title>\n"
    "<meta name=\"author\" content=\"Teszt Kft.\">\n"
    "<meta name=\"Description\" content=\"Cégadatok & elérhetőségek\">\n"
    "</head>\n<body>\n"
    "<ul id=\"ceglista\">\n"
    " <li class=\"paratlan\"><span class=\"cegadat\"><span class=\"cjsz\">01-09-000001</span></span>\n"
    " <li class=\" paros\"><span class=\"cegadat\"><span class=\"cjsz\">01-09-000002</span>"
    "<span class=\"nev\">Kovács & Fia Bt.</span>\n"
    "</ul>\n"
    "<div id=\"pluscont\"><h3>Cím<ul><li>1011 Budapest, Fő utca 1.</li></ul></h3></div>\n"
    "<dl class=\"vcard\"><dt>Adószám<dd>12345678-2-41</dl>\n"
    "<table border=\"1\" cellpadding=2><tr><td>A1<td>A2<tr><td colspan=\"2\">"
    "<a href=\"/x?a=1&b=2\" target=_blank>Tovább <b>ide</b></a></table>\n"
    "<form name=\"kereso\" action=\"/keres\" method=\"post\"><p><input type=\"text\" name=\"q\" disabled value=keres>"
    "<select name=\"s\"><option>1</select></form>\n"
    "<img src=\"logo.png\" alt=\"Logó\" width=\"120\" height=\"abc\">\n"
    "<iframe src=\"belso.html\"></iframe>\n"
    "<!-- megjegyzés -->\n"
    "<p>Vége & még\n"
    "</body></html>\n");

// Counts the text nodes in the flat tag list, which is how the tests tell the parse methods apart.
int CountText(const TzefHTMLParser &p)
{
  int n = 0;
  for (int i = 0; i < p.Tags.Count(); ++i)
    n += p.Tags.Items(i)->IsText ? 1 : 0;
  return n;
}

} // namespace

// Both options are set before Parse because they decide which nodes it creates: pmAll keeps the
// texts that the paths are checked by, and the closing tags are counted further down.
TEST(HtmlParser, SelectorPathsReadABrokenRegistryPage)
{
  TzefHTMLParser p;
  p.IncludeClosingTags = true;
  p.ParseMethod = TzefHTMLParseMethod::pmAll;
  p.Parse(RegistryPage);

  struct Case
  {
    const char *Path;
    const char *Text; // nullptr: nothing found
  };
  // Each step is a tag name with an optional attribute test. Values match without regard to case,
  // so CEGLISTA finds ceglista, but blanks count: " paros" picks the second item. A step without a
  // test takes the first fit, here 01-09-000001. For h3 the text stops before the nested list, and
  // a tag without content, like the input, gives its own source. Blanks around the path are
  // ignored, and an empty path finds nothing.
  const Case cases[] = {
      {"ul[id=ceglista]/li[class= paros]/span[class=cegadat]/span[class=cjsz]", "01-09-000002"},
      {"ul[id=CEGLISTA]/li/span[class=cegadat]/span[class=cjsz]", "01-09-000001"},
      {"li[class=paros]", nullptr}, // the value must keep its leading blank
      {"span[class=nev]", "Kovács & Fia Bt."},
      {"div[id=pluscont]/h3/ul/li", "1011 Budapest, Fő utca 1."},
      {"h3", "Cím"},
      {"dl[class=vcard]/dd", "12345678-2-41"},
      {"  dl[class=vcard]/dt  ", "Adószám"},
      {"input[disabled]", "input type=\"text\" name=\"q\" disabled value=keres"},
      {"div[id=nincs]/h3", nullptr},
      {"", nullptr},
  };
  for (const Case &c : cases) {
    const TzefHTMLTag *t = p.SelectSingleTag(QString::fromUtf8(c.Path));
    // A null Text means that the path must find nothing, so there is no tag to read and the loop
    // moves on.
    if (!c.Text) {
      EXPECT_EQ(t, nullptr) << c.Path;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.Path;
    EXPECT_EQ(t->Text(), QString::fromUtf8(c.Text)) << c.Path;
  }

  // The head values; attribute values are taken as written.
  EXPECT_EQ(p.Title, QStringLiteral("Cégkereső – találatok"));
  EXPECT_EQ(p.Author, QStringLiteral("Teszt Kft."));
  // The page writes this name as "Description", so head names are matched without regard to case.
  EXPECT_EQ(p.Description, QStringLiteral("Cégadatok & elérhetőségek"));
  EXPECT_EQ(p.Keywords, QString());
  EXPECT_EQ(p.MetaTags.Count(), 2);

  // Owners follow the elements the tags were found in.
  const TzefHTMLTag *cjsz = p.SelectSingleTag(QStringLiteral("span[class=cjsz]"));
  // The whole chain is checked first, because the next lines go through two owners: from the
  // number's span to the cegadat span, then to the list item.
  ASSERT_TRUE(cjsz && cjsz->Owner && cjsz->Owner->Owner);
  EXPECT_EQ(cjsz->Owner->AttributeValue(QStringLiteral("CLASS")), QStringLiteral("cegadat"));
  EXPECT_EQ(cjsz->Owner->Owner->Name, QStringLiteral("li"));

  // Only end tags that were written become closing tags.
  int closingUl = 0, closingLi = 0;
  for (int i = 0; i < p.Tags.Count(); ++i) {
    const TzefHTMLTag *t = p.Tags.Items(i);
    if (t->IsClosingTag) {
      closingUl += t->Name == QLatin1String("ul");
      closingLi += t->Name == QLatin1String("li");
      // A closing tag carries its name but no source text.
      EXPECT_TRUE(t->TagSource.isEmpty());
    }
    // NextTag follows the order of the flat list; the last tag has no successor to compare with.
    if (i + 1 < p.Tags.Count()) {
      EXPECT_EQ(t->NextTag, p.Tags.Items(i + 1));
    }
  }
  // Both lists are closed in the page, but of the three list items just the Budapest address has a
  // written end tag. The two registry items are ended by the parser, which adds no closing tag for
  // them.
  EXPECT_EQ(closingUl, 2);
  EXPECT_EQ(closingLi, 1);
  // A comment stays in the list as a tag named "!--".
  EXPECT_TRUE(p.Tags.TagByName(QStringLiteral("!--")));
}

TEST(HtmlParser, TypedListsOfTablesLinksFormsImagesAndFrames)
{
  TzefHTMLParser p;
  p.ParseMethod = TzefHTMLParseMethod::pmAll;
  int cells = 0, controls = 0, cellTags = 0;
  // The handlers have to be in place before Parse, which calls them while it reads the page.
  p.OnParseTableCell = [&](TzefHTMLParser *, TzefHTMLTable *, TzefHTMLTableRow *, TzefHTMLTableCell *) { ++cells; };
  p.OnParseFormControl = [&](TzefHTMLParser *, TzefHTMLForm *, TzefHTMLTag *) { ++controls; };
  p.OnParseTableCellTag = [&](TzefHTMLParser *, TzefHTMLTable *, TzefHTMLTableRow *, TzefHTMLTableCell *,
                              TzefHTMLTag *) { ++cellTags; };
  p.Parse(RegistryPage);

  ASSERT_EQ(p.Tables.Count(), 1);
  const TzefHTMLTable *table = p.Tables.First();
  EXPECT_EQ(table->Border(), 1);
  EXPECT_EQ(table->CellPadding(), 2);
  // The end tags for rows and cells are missing: a new cell ends the one before it, and a new row
  // ends the previous row. That gives two cells, then one, so the cell handler runs three times.
  ASSERT_EQ(table->Rows.Count(), 2);
  EXPECT_EQ(table->Rows.Items(0)->Cells.Count(), 2);
  ASSERT_EQ(table->Rows.Items(1)->Cells.Count(), 1);
  const TzefHTMLTableCell *wide = table->Rows.Items(1)->Cells.First();
  EXPECT_EQ(wide->ColSpan(), 2);
  EXPECT_EQ(cells, 3);
  EXPECT_GE(cellTags, 5); // the texts A1, A2 and the link with its texts and bold tag
  // Pointers are compared: the cell and the typed link list refer to the same object, not to
  // copies.
  EXPECT_EQ(wide->Tags.First(), p.Links.First());

  ASSERT_EQ(p.Links.Count(), 1);
  EXPECT_EQ(p.Links.First()->Href(), QStringLiteral("/x?a=1&b=2"));
  EXPECT_EQ(p.Links.First()->Target(), QStringLiteral("_blank"));
  // The text is joined across the bold tag, "Tovább " and "ide", and the blank between them comes
  // from the first part.
  EXPECT_EQ(p.Links.First()->LinkText(), QStringLiteral("Tovább ide"));

  // The page spells the name "kereso", so the lookup ignores case.
  const TzefHTMLForm *form = p.Forms.FormByName(QStringLiteral("KERESO"));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Action(), QStringLiteral("/keres"));
  EXPECT_EQ(form->Method(), QStringLiteral("post"));
  // The input and the select count as controls although a paragraph stands between them and the
  // form; the option does not.
  ASSERT_EQ(form->Controls.Count(), 2);
  EXPECT_EQ(controls, 2);
  const TzefHTMLTag *input = form->Controls.First();
  ASSERT_EQ(input->AttributeCount(), 4);
  EXPECT_EQ(input->Attribute(2).Name, QStringLiteral("disabled"));
  // Positions start at 1, so 0 can stand for an attribute written without a value.
  EXPECT_EQ(input->Attribute(2).InnerTextPos, 0);
  EXPECT_EQ(input->Attribute(3).Value, QStringLiteral("keres"));
  // The search text includes ">" because "keres" alone would first be found in the title word
  // "Cégkereső".
  EXPECT_EQ(input->Attribute(3).InnerTextPos, RegistryPage.indexOf(QStringLiteral("keres>")) + 1);

  ASSERT_EQ(p.Images.Count(), 1);
  EXPECT_EQ(p.Images.First()->Alt(), QStringLiteral("Logó"));
  EXPECT_EQ(p.Images.First()->Width(), 120);
  EXPECT_EQ(p.Images.First()->Height(), 0); // not a number
  ASSERT_EQ(p.Frames.Count(), 1);
  EXPECT_EQ(p.Frames.First()->Src(), QStringLiteral("belso.html"));

  QStringList sources;
  // Fills the list with the tags' source as written, without the angle brackets.
  p.MetaTags.AssignList(sources);
  EXPECT_EQ(sources.first(), QStringLiteral("meta name=\"author\" content=\"Teszt Kft.\""));
}

TEST(HtmlParser, PositionsCountCharactersOfThePage)
{
  TzefHTMLParser p;
  p.IncludeClosingTags = true;
  p.ParseMethod = TzefHTMLParseMethod::pmAll;
  p.Parse(RegistryPage);
  const TzefHTMLTag *title = p.Tags.TagByName(QStringLiteral("title"));
  ASSERT_TRUE(title && title->NextTag);
  // indexOf counts from 0 and the parser's positions from 1, hence the added one here and below.
  const int text = int(RegistryPage.indexOf(QStringLiteral("Cégkereső"))) + 1;
  EXPECT_EQ(title->InnerTextPos, text); // the character after ">"
  EXPECT_EQ(title->NextTag->InnerTextPos, text);
  const TzefHTMLTag *closing = title->NextTag->NextTag;
  ASSERT_TRUE(closing && closing->IsClosingTag);
  // An end tag is placed at its own "<", unlike the opening tag, whose position is that of the
  // content after it.
  EXPECT_EQ(closing->InnerTextPos, int(RegistryPage.indexOf(QStringLiteral("</title>"))) + 1);
  const TzefHTMLAttribute *content = p.MetaTags.Items(1)->AttributeByName(QStringLiteral("content"));
  // For a quoted attribute the position is that of the first character inside the quotes.
  EXPECT_EQ(content->InnerTextPos, int(RegistryPage.indexOf(QStringLiteral("Cégadatok"))) + 1);
  const TzefHTMLTag *comment = p.Tags.TagByName(QStringLiteral("!--"));
  // Four characters for the comment opener and one for counting from 1: the position just after
  // "<!--".
  EXPECT_EQ(comment->InnerTextPos, int(RegistryPage.indexOf(QStringLiteral("<!--"))) + 5);
}

TEST(HtmlParser, ParseMethodsDecideWhatBecomesANode)
{
  TzefHTMLParser p; // tags only by default: only the title's and the links' texts
  p.Parse(RegistryPage);
  // The three are the title, "Tovább " and "ide"; title and link text would be lost without them.
  EXPECT_EQ(CountText(p), 3);
  EXPECT_EQ(p.Title, QStringLiteral("Cégkereső – találatok"));
  EXPECT_EQ(p.Links.First()->LinkText(), QStringLiteral("Tovább ide"));
  // No text node was kept for the span, so Text() falls back to the tag's source.
  EXPECT_EQ(p.Tags.TagByName(QStringLiteral("span"))->Text(), QStringLiteral("span class=\"cegadat\""));

  p.ParseMethod = TzefHTMLParseMethod::pmTextOnly;
  // The same parser is used again: each Parse starts afresh, and in this mode the page leaves text
  // nodes and no tables.
  p.Parse(RegistryPage);
  EXPECT_GT(p.Tags.Count(), 0);
  EXPECT_EQ(CountText(p), p.Tags.Count());
  EXPECT_EQ(p.Tables.Count(), 0);

  // A "br" with a slash, a blank and a slash, or neither is one tag that owns nothing.
  p.ParseMethod = TzefHTMLParseMethod::pmAll;
  // Each break is followed by a letter, so NextTag can be followed in the loop. The source loses
  // the slash but keeps the blank before it and the case of the name.
  p.Parse(QStringLiteral("<p>a<br/>b<br />c<BR>d</p>"));
  QStringList brs;
  for (int i = 0; i < p.Tags.Count(); ++i) {
    const TzefHTMLTag *t = p.Tags.Items(i);
    if (t->Name.compare(QLatin1String("br"), Qt::CaseInsensitive) == 0) {
      brs << t->TagSource;
      EXPECT_EQ(t->Owner->Name, QStringLiteral("p"));
      EXPECT_EQ(t->NextTag->Owner, t->Owner); // the text after it is not inside it
    }
  }
  EXPECT_EQ(brs, (QStringList{"br", "br ", "BR"}));

  // Empty input: nothing, and nothing to select.
  p.Parse(QString());
  // The parser held the tags of the line-break page until now, so a count of zero shows that empty
  // input clears them too.
  EXPECT_EQ(p.Tags.Count(), 0);
  EXPECT_EQ(p.SelectSingleTag(QStringLiteral("p")), nullptr);
  EXPECT_EQ(p.Title, QString());
}
