#include "app/CHelpWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QResource>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/windowPlacement.h"

namespace tavir {
namespace {

const QString Root = QStringLiteral("/tavirhelp");

QStringList Lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

CHelpWindow::CHelpWindow(const QString &helpFile, QWidget *parent)
    : QWidget(parent, Qt::Window),
      helpFile_(helpFile),
      tabs_(new QTabWidget(this)),
      browser_(new QTextBrowser(this)),
      search_(new QLineEdit(this)),
      keywordList_(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Tavir-Hilfe"));
    loaded_ = QResource::registerResource(helpFile_, Root);
    root_ = QLatin1Char(':') + Root + QLatin1Char('/');
    if (loaded_) {
        for (const QString &line : Lines(root_ + QStringLiteral("keywords.txt"))) {
            const int bar = int(line.indexOf(QLatin1Char('|')));
            if (bar > 0)
                keywords_.emplace(line.left(bar).trimmed(), line.mid(bar + 1).trimmed());
        }
        for (const QString &line : Lines(root_ + QStringLiteral("contexts.txt"))) {
            const int bar = int(line.indexOf(QLatin1Char('|')));
            bool ok = false;
            const unsigned long n = line.left(bar).trimmed().toULong(&ok, 0);
            if (bar > 0 && ok)
                contexts_[n] = line.mid(bar + 1).trimmed();
        }
    }
    browser_->setSearchPaths({root_});
    browser_->setOpenLinks(true);

    auto *searchPage = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchPage);
    search_->setPlaceholderText(QStringLiteral("Stichwort eingeben"));
    searchLayout->addWidget(search_);
    searchLayout->addWidget(keywordList_);
    tabs_->addTab(browser_, QStringLiteral("&Inhalt"));
    tabs_->addTab(searchPage, QStringLiteral("&Suchen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    resize(560, 480);

    // Escape and Alt+F4 close the help as its close box does; the window stands on its
    // own, and where no window manager runs there is no other way to close it.
    auto *closeAction = new QAction(this);
    closeAction->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_F4)});
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);

    filterKeywords(QString());
    // On the search page (Alt+S or a click on its tab) typing goes into the keyword box.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            search_->setFocus(Qt::TabFocusReason);
    });
    connect(search_, &QLineEdit::textChanged, this, &CHelpWindow::filterKeywords);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (keywordList_->count() > 0)
            emit keywordList_->itemActivated(keywordList_->item(0));
    });
    connect(keywordList_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        showPage(item->data(Qt::UserRole).toString());
        tabs_->setCurrentIndex(0);
    });
}

CHelpWindow::~CHelpWindow()
{
    if (loaded_)
        QResource::unregisterResource(helpFile_, Root);
}

void CHelpWindow::showPage(const QString &page)
{
    // Shown first, so that the page is laid out at the window's own width and its
    // anchor scrolled to where it stays; laid out narrower, the page is longer, and
    // the position found there lands further down once the window has its size.
    tabs_->setCurrentIndex(0);
    present();
    const QUrl url(QStringLiteral("qrc:") + Root + QLatin1Char('/') + page);
    browser_->setSource(url);
    if (url.hasFragment())
        browser_->scrollToAnchor(url.fragment());
}

void CHelpWindow::present()
{
    // A modal dialog blocks input to every window outside itself: asked for from one,
    // the help window belongs to that dialog while it is open.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this && !modal->isAncestorOf(this))
        attachTo(modal);
    const bool first = !isVisible() && !testAttribute(Qt::WA_Moved);
    show();
    if (first)  // once shown, the frame's size is known
        placeFirstTime();
    raise();
    activateWindow();
}

// The first time it opens, the window stands over the program's window and
// wholly on its screen (left alone, a window manager may put it partly below the
// screen's edge); afterwards it stays where the user puts it.
void CHelpWindow::placeFirstTime()
{
    const QWidget *anchor = parentWidget() ? parentWidget()->window() : static_cast<const QWidget *>(AfxGetMainWnd());
    if (anchor && anchor->isVisible())
        CentreOver(this, anchor);
    const QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    move(pos() + (frame.topLeft() - frameGeometry().topLeft()));
}

void CHelpWindow::attachTo(QWidget *owner)
{
    if (parentWidget() == owner)
        return;
    const QRect placed = geometry();
    const bool visible = isVisible();
    setParent(owner, Qt::Window);
    if (visible || testAttribute(Qt::WA_Moved))
        setGeometry(placed);
    if (visible)
        show();
    // When that dialog ends, the window goes to the modal dialog below it, if any, or
    // becomes a window of its own again, so it outlives the dialog.
    if (auto *dialog = qobject_cast<QDialog *>(owner))
        connect(dialog, &QDialog::finished, this, &CHelpWindow::ownerFinished, Qt::UniqueConnection);
}

void CHelpWindow::ownerFinished()
{
    auto *dialog = qobject_cast<QDialog *>(sender());
    if (!dialog || parentWidget() != dialog)
        return;
    QWidget *below = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    attachTo(below && below->isModal() ? below : nullptr);
}

QString CHelpWindow::CurrentPage() const
{
    const QString s = browser_->source().toString();
    const int slash = int(s.lastIndexOf(QLatin1Char('/')));
    return s.mid(slash + 1);
}

void CHelpWindow::ShowContents()
{
    showPage(QStringLiteral("contents.html"));
}

void CHelpWindow::ShowHelpOnHelp()
{
    showPage(QStringLiteral("helponhelp.html"));
}

QString CHelpWindow::PageOfContext(unsigned long context) const
{
    auto it = contexts_.find(context);
    return it == contexts_.end() ? QString() : it->second;
}

void CHelpWindow::ShowContext(unsigned long context)
{
    const QString page = PageOfContext(context);
    showPage(page.isEmpty() ? QStringLiteral("contents.html") : page);
}

void CHelpWindow::ShowSearch(const QString &keyword)
{
    search_->setText(keyword);
    tabs_->setCurrentIndex(1);
    present();
    search_->setFocus(Qt::OtherFocusReason);
}

QStringList CHelpWindow::Keywords() const
{
    QStringList k;
    for (int i = 0; i < keywordList_->count(); ++i)
        k << keywordList_->item(i)->text();
    return k;
}

void CHelpWindow::filterKeywords(const QString &text)
{
    // The keywords that begin with the text come first, then those with a later word
    // that begins with it ("lösch" finds "Datensatz löschen"); each group in German
    // alphabetical order, so that "Öffnen" stands among the O's.
    static const QRegularExpression wordGap(QStringLiteral("[\\s,/()-]+"));
    QList<std::pair<QString, QString>> starting, inside;
    for (const auto &[keyword, page] : keywords_) {
        if (keyword.startsWith(text, Qt::CaseInsensitive)) {
            starting.append({keyword, page});
            continue;
        }
        const QStringList words = keyword.split(wordGap, Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < words.size(); ++i)
            if (words[i].startsWith(text, Qt::CaseInsensitive)) {
                inside.append({keyword, page});
                break;
            }
    }
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto byName = [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; };
    std::stable_sort(starting.begin(), starting.end(), byName);
    std::stable_sort(inside.begin(), inside.end(), byName);
    keywordList_->clear();
    for (const auto &list : {starting, inside})
        for (const auto &[keyword, page] : list) {
            auto *item = new QListWidgetItem(keyword, keywordList_);
            item->setData(Qt::UserRole, page);
        }
}

}  // namespace tavir
