#pragma once
// The help window for the help file TAVIR.HLP: a bundle of German HTML pages with
// a keyword index (keywords.txt: "keyword|page") and context numbers
// (contexts.txt: "number|page"). The bundle is loaded on first use.
#include <map>

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace tavir {

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(const QString &helpFile, QWidget *parent = nullptr);
    ~CHelpWindow() override;

    bool IsLoaded() const { return loaded_; }
    void ShowContents();
    void ShowHelpOnHelp();
    // The page of context number; the contents when the number is unknown.
    void ShowContext(unsigned long context);
    // The keyword search, starting at keyword.
    void ShowSearch(const QString &keyword);

    QString CurrentPage() const;
    QStringList Keywords() const;
    // The page for a context number, empty when unknown.
    QString PageOfContext(unsigned long context) const;

private:
    void showPage(const QString &page);
    void present();
    void placeFirstTime();
    void attachTo(QWidget *owner);
    void ownerFinished();
    void filterKeywords(const QString &text);

    QString helpFile_;
    QString root_;
    bool loaded_ = false;
    std::multimap<QString, QString> keywords_;  // keyword -> page
    std::map<unsigned long, QString> contexts_;
    QTabWidget *tabs_;
    QTextBrowser *browser_;
    QLineEdit *search_;
    QListWidget *keywordList_;
};

}  // namespace tavir
