/*
 * Builds the About box with placeholder texts in the constructor and puts in the real values in
 * OnInitDialog. The texts come from static methods that work on a SystemFacts value, ask Qt for
 * the platform or read the build macros, so they can be had without a dialog. A timer drives the
 * picture: it starts at initialisation, each tick repaints and then advances, and OK and Cancel
 * both stop it before the dialog ends.
 */
#include "dialogs/CAboutDialog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/CAnimatedIconButton.h"
#include "framework/AfxMessageBox.h"
#include "framework/logFont.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/controlIds/CAboutDialog.h"
#include "resources/strings/stringTable.h"

namespace tavir {
namespace {

namespace id = ctl::about;

constexpr int IconSize = 32;

QLabel *label(const QString &text, int controlId, QWidget *parent, Qt::Alignment align = Qt::AlignLeft)
{
    auto *l = new QLabel(text, parent);
    CDialog::SetControlId(l, controlId);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

// Fills the first "%d" or "%lu" left in text with value.
void fill(QString &text, const QString &value)
{
    static const QLatin1String formats[] = {QLatin1String("%lu"), QLatin1String("%d")};
    // A %lu anywhere in the text is taken before any %d. Repeated calls therefore fill the places
    // from left to right when the text uses one kind of format.
    for (QLatin1String f : formats)
        if (const qsizetype at = text.indexOf(f); at >= 0) {
            text.replace(at, f.size(), value);
            return;
        }
}

QFrame *line(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

}  // namespace

CAboutDialog::CAboutDialog(const SystemFacts &facts, unsigned windowsVersion, QWidget *parent)
    : CDialog(res::AboutDialog, parent), facts_(facts), windowsVersion_(windowsVersion)
{
    setWindowTitle(QStringLiteral("Info über Tavir"));
    QLabel *name = label(QStringLiteral("Tavir V2.0"), id::ProgramName, this);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(20);
    arial.setWeight(QFont::Bold);
    name->setFont(arial);
    picture_ = new CAnimatedIconButton(this);
    SetControlId(picture_, id::Picture);
    QLabel *date = label(QString(), id::BuildDate, this);

    auto *box = new QGroupBox(this);
    SetControlId(box, -1);
    auto *factGrid = new QGridLayout(box);
    // Each row pairs a caption with a value label. OnInitDialog finds the value labels again by
    // their ids, so a new fact needs an id here and a setText there.
    const struct {
        const char *caption;
        int captionId;
        const char *placeholder;
        int valueId;
    } rows[] = {
        {"Verfügbarer Speicher:", id::MemoryLabel, "(Avail mem)", id::Memory},
        {"Math. Koprozessor:", id::CoprocessorLabel, "(Math coprocessor)", id::Coprocessor},
        {"Disk-/Platten-Speicherplatz:", id::DiskLabel, "(Disk space)", id::Disk},
        {"Version:", id::VersionLabel, "(Version)", id::Version},
        {"Modus:", id::ModeLabel, "(WinMode)", id::Mode},
    };
    int row = 0;
    for (const auto &r : rows) {
        factGrid->addWidget(label(QString::fromUtf8(r.caption), r.captionId, box, Qt::AlignRight), row, 0);
        factGrid->addWidget(label(QString::fromUtf8(r.placeholder), r.valueId, box), row, 1);
        ++row;
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok_, id::Ok);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });

    auto *top = new QGridLayout;
    top->addWidget(picture_, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(name, 0, 1);
    top->addWidget(date, 1, 1);
    top->setColumnStretch(1, 1);
    auto *okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(ok_);
    okRow->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line(this));
    layout->addWidget(box);
    layout->addWidget(line(this));
    layout->addLayout(okRow);

    // Only the interval is set here; the timer starts in OnInitDialog, so a dialog that is built
    // but not opened does not tick.
    animationTimer_.setInterval(AnimationInterval);
    connect(&animationTimer_, &QTimer::timeout, this, &CAboutDialog::OnAnimationTimer);
}

bool CAboutDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    animationTimer_.start();
    const QFont stock = FontFromLogFont(StockVarFont());
    if (windowsVersion_ >= 395)
        ok_->setFont(stock);
    // The program name is left out on purpose of this list, as it keeps the bold Arial set in the
    // constructor.
    for (int i : {id::MemoryLabel, id::CoprocessorLabel, id::DiskLabel, id::VersionLabel, id::ModeLabel, id::Memory,
                  id::Coprocessor, id::Disk, id::Version, id::Mode, id::BuildDate})
        if (QWidget *w = GetDlgItem(i))
            w->setFont(stock);

    picture_->frame = 1;
    picture_->alternate = 0;
    // For a 32-pixel icon this gives 2 * 32 + 8 = 72 pixels each way, the room for the doubled
    // icon with its frame and shadow.
    picture_->setFixedSize(CAnimatedIconButton::SizeFor(QSize(IconSize, IconSize)));

    Item<QLabel>(id::Memory)->setText(MemoryText(facts_));
    Item<QLabel>(id::Coprocessor)->setText(LoadQString(ids::Coprocessor));  // always on this hardware
    Item<QLabel>(id::Disk)->setText(DiskText(facts_));
    Item<QLabel>(id::Mode)->setText(ModeText());
    Item<QLabel>(id::Version)->setText(VersionText(facts_));
    Item<QLabel>(id::BuildDate)->setText(BuildDate());
    return true;
}

void CAboutDialog::OnOK()
{
    // Stopped before the base class closes the dialog, so no further tick reaches the picture.
    animationTimer_.stop();
    CDialog::OnOK();
}

void CAboutDialog::OnCancel()
{
    animationTimer_.stop();
    CDialog::OnCancel();
}

void CAboutDialog::OnAnimationTimer()
{
    // repaint draws at once, while update would only queue the drawing until after Advance, and
    // the first step would then be skipped.
    picture_->repaint();
    picture_->Advance();
}

QString CAboutDialog::MemoryText(const SystemFacts &facts)
{
    QString text = LoadQString(ids::MemoryFree);
    // An unknown amount shows as 0, unlike the disk space, which has a text of its own for that
    // case. The division rounds down: 2,097,151 bytes give 2047.
    fill(text, QString::number(facts.freeMemoryBytes.value_or(0) / 1024));
    return text;
}

QString CAboutDialog::DiskText(const SystemFacts &facts)
{
    if (!facts.freeDiskBytes)
        return LoadQString(ids::NoDiskSpace);
    QString text = LoadQString(ids::DiskFree);
    fill(text, QString::number(*facts.freeDiskBytes / 1024));
    return text;
}

QString CAboutDialog::VersionText(const SystemFacts &facts)
{
    QString text = LoadQString(ids::Versions);
    // Each call uses up one place in the text, so the order here must match the order of the
    // places: kernel major and minor, then C library major and minor.
    for (int n : {facts.kernel.major, facts.kernel.minor, facts.cLibrary.major, facts.cLibrary.minor})
        fill(text, QString::number(n));
    return text;
}

QString CAboutDialog::ModeText()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return QStringLiteral("X11");
    // A prefix test, because Qt has several Wayland platform names, such as wayland-egl.
    if (platform.startsWith(QLatin1String("wayland")))
        return QStringLiteral("Wayland");
    return platform.isEmpty() ? QStringLiteral("?") : platform;
}

QString CAboutDialog::BuildDate()
{
    // __DATE__ is "Aug 19 1995" (day padded with a blank), __TIME__ "18:18:16".
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    static const char days[] = "SunMonTueWedThuFriSat";
    char month[4] = {};
    int day = 0, year = 0;
    // The width of 3 leaves room in month for the terminating zero.
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    const char *found = std::strstr(months, month);
    std::tm tm{};
    tm.tm_year = year - 1900;
    // The offset of the name in the table, divided by 3, gives the month from 0: Aug is found at
    // 21, which makes 7.
    tm.tm_mon = found ? int(found - months) / 3 : 0;
    tm.tm_mday = day;
    // Noon keeps the time well inside the day, and timegm works in UTC, so the local time zone
    // cannot shift the weekday.
    tm.tm_hour = 12;
    timegm(&tm);  // fills in the weekday
    // The weekday is cut from the table by position and length: Saturday is 6, so three characters
    // from offset 18 give Sat. A one-digit day is padded with a blank to keep the columns fixed.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QLatin1String(days + 3 * tm.tm_wday, 3), QLatin1String(month), QString::number(day).rightJustified(2),
             QLatin1String(__TIME__), QString::number(year));
}

}  // namespace tavir
