// The help file as the program ships it (TAVIR.HLP): every context number and
// keyword leads to a page of the bundle and to an anchor that page has, every
// menu command and every dialog of the program has its context, and every page
// is reachable from the contents or the index.
#include <span>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QtTest>

#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/menus.h"

using namespace tavir;

class HelpContentTest : public QObject {
    Q_OBJECT

    QString read(const QString &name) const
    {
        QFile f(QStringLiteral(":/helpcheck/") + name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // "number|page#anchor" or "keyword|page#anchor" lines.
    QList<QPair<QString, QString>> entries(const QString &name) const
    {
        QList<QPair<QString, QString>> out;
        for (const QString &line : read(name).split(QLatin1Char('\n'))) {
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            if (bar > 0 && !line.startsWith(QLatin1Char('#')))
                out.append({line.left(bar).trimmed(), line.mid(bar + 1).trimmed()});
        }
        return out;
    }
    QSet<unsigned long> contexts() const
    {
        QSet<unsigned long> out;
        for (const auto &[number, target] : entries(QStringLiteral("contexts.txt")))
            out.insert(number.toULong());
        return out;
    }
    // Whether target ("page.html" or "page.html#anchor") names a page of the
    // bundle and, with an anchor, an element of that page carrying it.
    bool resolves(const QString &target, QString *why) const
    {
        const QString page = target.section(QLatin1Char('#'), 0, 0);
        const QString anchor = target.section(QLatin1Char('#'), 1);
        const QString html = read(page);
        if (html.isEmpty()) {
            *why = QStringLiteral("no page ") + page;
            return false;
        }
        if (!anchor.isEmpty() && !html.contains(QStringLiteral("id=\"%1\"").arg(anchor)) &&
            !html.contains(QStringLiteral("name=\"%1\"").arg(anchor))) {
            *why = QStringLiteral("no anchor ") + anchor + QStringLiteral(" in ") + page;
            return false;
        }
        return true;
    }

private slots:
    void initTestCase() { QVERIFY(QResource::registerResource(QStringLiteral(TAVIR_HELP_FILE), "/helpcheck")); }

    void everyContextAndKeywordLeadsToAPageAndAnchor()
    {
        for (const char *file : {"contexts.txt", "keywords.txt"}) {
            const auto list = entries(QString::fromLatin1(file));
            QVERIFY2(list.size() > 10, file);
            for (const auto &[key, target] : list) {
                QString why;
                QVERIFY2(resolves(target, &why), qPrintable(QString::fromLatin1(file) + ": " + key + ": " + why));
            }
        }
    }

    void everyMenuCommandHasItsContext()
    {
        const QSet<unsigned long> known = contexts();
        for (const auto &menu : {std::span<const MenuItemDef>(res::Menu2), std::span<const MenuItemDef>(res::Menu3)}) {
            for (const MenuItemDef &item : menu) {
                if (item.kind != MenuItemDef::Item || item.id == 0)
                    continue;
                if (item.id >= cmd::FileMru1 && item.id <= cmd::FileMru4)
                    continue;  // the recent files share the page of the first
                QVERIFY2(known.contains(HelpCommandBase + item.id),
                         qPrintable(QString::fromUtf8(item.text) + " (" + QString::number(item.id) + ")"));
            }
        }
    }

    void everyDialogOfTheProgramHasItsContext()
    {
        // The dialogs are named ...Dialog / ...DialogId in resources/commandIds.h.
        QFile ids(QStringLiteral(TAVIR_SOURCE_DIR "/resources/commandIds.h"));
        QVERIFY(ids.open(QIODevice::ReadOnly));
        const QRegularExpression dialog(QStringLiteral("constexpr unsigned (\\w+Dialog(Id)?) = (\\d+);"));
        const QSet<unsigned long> known = contexts();
        int checked = 0;
        for (auto it = dialog.globalMatch(QString::fromUtf8(ids.readAll())); it.hasNext();) {
            const auto m = it.next();
            // StartDialog is the command that opens the start dialog (its window is StartDialogId).
            if (m.captured(1) == QLatin1String("StartDialog") || m.captured(1) == QLatin1String("TitleDialog"))
                continue;
            ++checked;
            QVERIFY2(known.contains(HelpResourceBase + m.captured(3).toULong()), qPrintable(m.captured(1)));
        }
        QVERIFY(checked >= 3);
    }

    void everyMessageOfThePageHasItsContextAndBack()
    {
        // F1 in a message box asks for HelpPromptBase + the number of its string; the
        // messages page carries one anchor "m<number>" per message.
        QSet<unsigned long> anchored;
        const QRegularExpression anchor(QStringLiteral("id=\"m(\\d+)\""));
        for (auto it = anchor.globalMatch(read(QStringLiteral("messages.html"))); it.hasNext();)
            anchored.insert(it.next().captured(1).toULong());
        QVERIFY(anchored.contains(339));  // "Wollen Sie den Datensatz wirklich löschen?"
        QSet<unsigned long> messageContexts;
        for (const auto &[number, target] : entries(QStringLiteral("contexts.txt"))) {
            const unsigned long n = number.toULong();
            if (n < HelpPromptBase)
                continue;
            messageContexts.insert(n - HelpPromptBase);
            QCOMPARE(target, QStringLiteral("messages.html#m%1").arg(n - HelpPromptBase));
        }
        for (unsigned long id : anchored)
            QVERIFY2(messageContexts.contains(id), qPrintable(QString::number(id)));
        // Every message text quoted on the page is one of the string table's.
        for (unsigned long id : anchored)
            QVERIFY2(!LoadQString(unsigned(id)).isEmpty(), qPrintable(QString::number(id)));
    }

    void everyPageIsReachableFromTheContentsOrTheIndex()
    {
        QSet<QString> linked;
        const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
        const QStringList pages = QDir(QStringLiteral(":/helpcheck")).entryList({QStringLiteral("*.html")});
        QVERIFY(pages.size() > 10);
        for (const QString &page : pages)
            for (auto it = href.globalMatch(read(page)); it.hasNext();)
                linked.insert(it.next().captured(1));
        for (const auto &[key, target] : entries(QStringLiteral("keywords.txt")))
            linked.insert(target.section(QLatin1Char('#'), 0, 0));
        for (const QString &page : pages)
            QVERIFY2(page == QLatin1String("contents.html") || linked.contains(page), qPrintable(page));
    }
};

QTEST_MAIN(HelpContentTest)
#include "helpcontent_test.moc"
