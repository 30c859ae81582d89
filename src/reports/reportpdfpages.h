#pragma once

// Writes the content of report pages made of the common items (one-line texts shaped ahead,
// lines, rectangles, fills) as PDF operators of its own, for the PDF writer. QPdfWriter
// writes every glyph with a move and a text object of its own and compresses each page
// slowly; here a text is one string with the few corrections its places need against the
// font's widths, and a page is compressed at zlib's fastest level.
//
// The fonts stay QPdfWriter's: the glyphs the taken pages use are painted by it on one
// extra last page, so it embeds them in its font subsets, and the codes it gave them are
// read back from that page's text (the widths from its fonts). The file it wrote is then
// updated incrementally: the taken pages (left empty by it) get these contents and the
// fonts in their resources, and the page tree drops the extra page. Pages with anything
// else (pictures, wrapped, clipped or several-line texts, tabs and decorations, glyphs of
// fallback fonts, translucent colours) are painted by QPdfWriter as before.

#include "preparedreport.h"
#include "reportpainter.h"

#include <QByteArray>
#include <QPainter>
#include <QRawFont>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zef::report {

class TPdfPageWriter
{
public:
  TPdfPageWriter();
  ~TPdfPageWriter();  // waits for the pages being written
  TPdfPageWriter(const TPdfPageWriter &) = delete;
  TPdfPageWriter &operator=(const TPdfPageWriter &) = delete;

  // An object of the file by number, with what stands between "N 0 obj" and "endobj".
  using TObjects = std::vector<std::pair<int, QByteArray>>;

  // Whether APage, shaped as AShaped, is written here; its glyphs are noted if so. Both
  // must outlive the writer. AIndex is the page's place in the document.
  bool Take(size_t AIndex, const TPreparedPage &APage, const TShapedPage &AShaped, qreal AHeight);
  bool Empty() const { return FPages.empty(); }
  size_t Taken() const { return FPages.size(); }

  // When every page of the document was taken: starts writing the pages in the background
  // jobs' threads with the codes and widths QPdfWriter is expected to give their glyphs,
  // while it paints the glyphs and embeds the fonts. Objects uses them if they hold.
  void Prepare();

  // Paints every glyph the taken pages use, face by face, on the painter's page: the
  // document's last, which the update drops.
  void PaintGlyphs(QPainter &APainter) const;

  // The objects of ARaw (QPdfWriter's finished file, the glyphs' page last) that the
  // incremental update replaces. Nothing when the file is not of the form expected or a
  // face was not written as plain glyph codes (a synthesised bold or slant, outlines of a
  // face that may not be embedded): the caller then paints every page itself.
  std::optional<TObjects> Objects(const QByteArray &ARaw);

  // How a face's glyphs are shown: the font's resource name, each glyph's code and each
  // code's width as QPdfWriter embedded the font.
  struct TFaceCodes
  {
    QByteArray Name;             // the resource name, "F7"
    std::vector<int> Codes;      // glyph index → code, -1 for glyphs not used
    std::vector<int> Widths;     // code → width (thousandths of the em)
    int DefaultWidth = 1000;
  };

private:
  struct TFace
  {
    QRawFont Raw;
    qreal Size;
    std::vector<char> Used;  // by glyph index
  };
  struct TPage
  {
    size_t Index;
    const TPreparedPage *Page;
    const TShapedPage *Shaped;
    std::vector<int> Faces;  // the face of each item's text, -1 for none
    qreal Height;            // the page's height in points, as QPdfWriter has it
  };
  // The face of texts in AFont, noted when new.
  int FaceOf(const QFont &AFont);
  // AHead (QPdfWriter's own content of the empty page) and the page's operators.
  QByteArray Content(const TPage &APage, const std::vector<TFaceCodes> &AFaces, const QByteArray &AHead) const;

  std::vector<TFace> FFaces;
  std::vector<std::pair<QFont, int>> FFonts;  // the fonts of the texts taken, and their faces
  // Prepare's codes and the pages it wrote with them (the jobs writing them end first).
  std::vector<TFaceCodes> FPredicted;
  std::vector<QByteArray> FPacked;
  struct TJobs;
  std::unique_ptr<TJobs> FJobs;
  std::vector<TPage> FPages;
};

}  // namespace zef::report
