// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the controls of the measurement window: places, sizes, captions,
// states, tab order and event bindings, the glyphs and the window icon.
#include <QCheckBox>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>

#include "app/scope/Main.h"
#include "platform/drawing/WindowFont.h"

namespace {

// Check boxes sized for a narrow 8-point face keep their captions whole in a
// wider face when the gap between box and caption is as narrow as on the
// classic look they were laid out for.
class CompactCheckBoxStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_CheckBoxLabelSpacing) return 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// Picture files from the resources; their grey (191, 191, 191) is see-through.
QPixmap LoadPicture(const QString& path) {
  QImage image(path);
  image = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb transparentGrey = qRgb(191, 191, 191);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0x00FFFFFFu) == (transparentGrey & 0x00FFFFFFu)) line[x] = 0;
    }
  }
  return QPixmap::fromImage(image);
}

QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption,
                             const QString& glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(8, 8, 89, 41);
  button->setText(caption);
  button->setIcon(QIcon(LoadPicture(glyph)));
  button->setIconSize(QSize(16, 16));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Flat until the mouse is over it, and never takes the keyboard focus.
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Labels size themselves to their text from their top-left corner, but never
// shrink below the designed size, so a wider font does not cut the text off.
void FitLabel(QLabel* label, int designedWidth, int designedHeight) {
  const QSize hint = label->sizeHint();
  label->resize(std::max(designedWidth, hint.width()), std::max(designedHeight, hint.height()));
}

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h,
                  const QString& caption) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(x, y);
  FitLabel(label, w, h);
  return label;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, int x, int y, int w, int h,
                        const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(x, y, w, h);
  box->setChecked(checked);
  return box;
}

TWrapButton* MakeWrapButton(QWidget* parent, const char* name, int x, int y, int w, int h,
                            const QString& caption) {
  auto* button = new TWrapButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, h);
  button->setText(caption);
  return button;
}

}  // namespace

// Resources live in a static library, so they are registered by hand.
static void InitZerdakResources() {
  Q_INIT_RESOURCE(zerdak);
}

TWrapButton::TWrapButton(QWidget* parent) : QPushButton(parent) {}

QSize TWrapButton::sizeHint() const {
  const QFontMetrics metrics(font());
  const QRect text =
      metrics.boundingRect(QRect(0, 0, 100, 1000),
                           Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, this->text());
  return QSize(text.width() + 12, text.height() + 10);
}

QSize TWrapButton::minimumSizeHint() const {
  return sizeHint();
}

void TWrapButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);

  int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
  if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) {
    flags |= Qt::TextHideMnemonic;
  }
  QRect textArea = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  if (isDown()) {
    textArea.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  painter.drawItemText(textArea, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

void TForm1::BuildControls() {
  InitZerdakResources();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(tr("Zerdak"));
  setWindowIcon(QIcon(LoadPicture(QStringLiteral(":/zerdak/zerdak.xpm"))));

  setFont(WindowFont());

  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);
  setAutoFillBackground(true);

  // The outer size includes the window system's frame; until the real frame is
  // known, a typical frame of 4 pixels at the sides and 30 at the top and bottom
  // is assumed.
  move(263, 77);
  resize(kOuterWidth - 8, kOuterHeight - 34);

  // Created in this order: a later control lies above an earlier one.
  StartButton =
      MakeSpeedButton(this, "StartButton", tr("&Start"), QStringLiteral(":/zerdak/start.xpm"));
  PauseButton =
      MakeSpeedButton(this, "PauseButton", tr("Pau&se"), QStringLiteral(":/zerdak/pause.xpm"));
  PauseButton->setVisible(false);
  Label1 = MakeLabel(this, "Label1", 414, 33, 22, 13, tr("%1 ms").arg(0));

  PaintBox1 = new TPaintBox(this);
  PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
  PaintBox1->setGeometry(8, 64, 910, 249);
  PaintBox1->OnPaint = [this](QObject* sender) { PaintBox1Paint(sender); };

  Label2 = MakeLabel(this, "Label2", 414, 13, 68, 13, tr("Verschiebung:"));
  CheckBoxL = MakeCheckBox(this, "CheckBoxL", 112, 8, 33, 17, tr("&L"), true);
  CheckBoxR = MakeCheckBox(this, "CheckBoxR", 144, 8, 41, 17, tr("&R"), true);
  CheckBoxMicR = MakeCheckBox(this, "CheckBoxMicR", 111, 32, 46, 17, tr("&Mic R"), false);
  // Caption left of the box.
  CheckBoxMicR->setLayoutDirection(Qt::RightToLeft);
  Button1 = MakeWrapButton(this, "Button1", 184, 8, 105, 41, tr("Skala &nullssetzen bei Trigger"));

  ScrollBarShift = new QScrollBar(Qt::Horizontal, this);
  ScrollBarShift->setObjectName(QStringLiteral("ScrollBarShift"));
  ScrollBarShift->setGeometry(496, 8, 422, 41);
  ScrollBarShift->setRange(0, 20);
  ScrollBarShift->setPageStep(2);
  ScrollBarShift->setValue(19);
  ScrollBarShift->setFocusPolicy(Qt::StrongFocus);

  Button2 = MakeWrapButton(this, "Button2", 304, 8, 89, 41, tr("&Triggerschwelle bei %1%").arg(20));

  auto* checkBoxStyle = new CompactCheckBoxStyle;
  checkBoxStyle->setParent(this);
  for (QCheckBox* box : {CheckBoxL, CheckBoxR, CheckBoxMicR}) box->setStyle(checkBoxStyle);

  CreateAudioComponents();

  setTabOrder(CheckBoxL, CheckBoxR);
  setTabOrder(CheckBoxR, CheckBoxMicR);
  setTabOrder(CheckBoxMicR, Button1);
  setTabOrder(Button1, ScrollBarShift);
  setTabOrder(ScrollBarShift, Button2);

  connect(StartButton, &QToolButton::clicked, this, [this] { StartButtonClick(StartButton); });
  connect(PauseButton, &QToolButton::clicked, this, [this] { StartButtonClick(PauseButton); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
  connect(ScrollBarShift, &QScrollBar::valueChanged, this,
          [this] { ScrollBarShiftChange(ScrollBarShift); });
  // Labels follow their text, as the shift read-out changes.
  connect(ScrollBarShift, &QScrollBar::valueChanged, Label1, [this] { FitLabel(Label1, 22, 13); });
}
