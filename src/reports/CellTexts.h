#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

// `text` as a layout takes it: its line breaks made the layout's line separators.
QString LayoutText(QString text);
// Lays `layout` out in lines `width` wide, broken at word boundaries (inside a word only when
// it is longer than a line); returns the height of its lines.
double LayOut(QTextLayout& layout, double width);

// The glyphs of a longer text as measuring laid it out, to paint it from without laying it out
// again: runs of glyphs, each on one baseline, in the face of the TCellTexts that measured it.
// Plain numbers, so any thread may paint them, in a face of its own. Empty when the text was
// measured without a layout or takes glyphs of another face.
struct TCellGlyphs {
  std::vector<quint32> glyphs;
  std::vector<float> x;
  std::vector<std::pair<quint32, float>> runs;  // where each run ends in `glyphs`, its baseline
};

// The texts of table cells in one face on ReportLayoutDevice, measured and painted. A short
// text, such as the states, folders and dates that repeat from row to row and the columns'
// titles, is measured once and laid out once for painting, and both are kept; a longer one is
// measured or laid out each time it is asked for. Made and used on one thread: its layouts
// hold the font engines of the thread that made them.
class TCellTexts {
 public:
  explicit TCellTexts(const QFont& font);
  TCellTexts(const TCellTexts&) = delete;
  TCellTexts& operator=(const TCellTexts&) = delete;

  // The height of `text` wrapped at `width`; when a longer text is laid out to measure it,
  // its glyphs go to `glyphs` (when given), which is emptied otherwise.
  double Height(const QString& text, double width, TCellGlyphs* glyphs = nullptr);
  // Paints `text` wrapped at `width`, its top left corner at `topLeft`: from `glyphs` when
  // they are given and not empty (what Height gave for this text, width and face).
  void Paint(QPainter& painter, const QString& text, double width, const QPointF& topLeft,
             const TCellGlyphs* glyphs = nullptr);

 private:
  // What is kept of the short texts wrapped at one width.
  struct TKept {
    double width;
    std::unordered_map<QString, double> heights;
    std::unordered_map<QString, std::unique_ptr<QTextLayout>> layouts;
  };

  static bool Short(const QString& text);
  TKept& KeptAt(double width);
  double Measured(const QString& text, double width, TCellGlyphs* glyphs);
  const QRawFont& RawFont();
  void KeepGlyphs(TCellGlyphs& glyphs);
  void PaintGlyphs(QPainter& painter, const TCellGlyphs& glyphs, const QPointF& topLeft);
  double LayOutFresh(const QString& text, double width);

  QFont font_;
  QFontMetricsF metrics_;
  double lineHeight_;
  double averageAdvance_;
  std::vector<TKept> kept_;
  std::optional<QTextLayout> fresh_;  // the last longer text laid out
  std::optional<QRawFont> raw_;       // the face's glyphs, once asked for
};
