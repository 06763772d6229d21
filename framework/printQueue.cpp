/*
 * Spools a print run to a temporary file and hands it to CUPS. The SpoolFile constructor redirects
 * the printer, so it must run before painting starts. Submit() comes after painting has ended,
 * reads the printer's settings through JobOptions() and sends the file; the destructor undoes the
 * redirection and deletes the file. An empty path_ marks a run that isn't spooled, for which
 * Submit() and the destructor do nothing.
 */
#include "framework/printQueue.h"

#include <dlfcn.h>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

namespace tavir {

namespace {

// The print engine's key for the options chosen on the print dialog's options page:
// name and value after each other.
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(QPrintEngine::PPK_CustomBase);

std::vector<std::pair<QByteArray, QByteArray>> JobOptions(QPrinter &printer)
{
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    if (printer.copyCount() > 1) {
        options.emplace_back("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        // Automatic duplex is settled here: portrait turns on the long edge, landscape on the
        // short one, so that pages turn like a book's.
        options.emplace_back("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                    : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.emplace_back("landscape", "");
    if (QPrintEngine *engine = printer.printEngine()) {
        const QStringList chosen = engine->property(CupsOptionsKey).toStringList();
        // Names sit at even positions, each value after its name; a last name without a value is
        // left out, so five entries give two pairs.
        for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
            options.emplace_back(chosen[i].toLocal8Bit(), chosen[i + 1].toLocal8Bit());
    }
    return options;
}

// The print service's client library, loaded when the first job is handed to
// it: the library and the dozen it needs (Kerberos, TLS, service discovery)
// would otherwise be loaded and relocated at every start of the program.
struct CupsClient {
    // decltype takes the pointer types from the CUPS header without needing the library at link
    // time.
    decltype(&cupsPrintFile) printFile = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
    QString error;  // why it could not be loaded
};

const CupsClient &cupsClient()
{
    // Runs once; a failed load is remembered too and isn't tried again until the program restarts.
    static const CupsClient client = [] {
        CupsClient c;
        void *library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library) {
            c.printFile = reinterpret_cast<decltype(&cupsPrintFile)>(::dlsym(library, "cupsPrintFile"));
            c.lastErrorString =
                reinterpret_cast<decltype(&cupsLastErrorString)>(::dlsym(library, "cupsLastErrorString"));
        }
        if (!c.printFile || !c.lastErrorString) {
            // Cleared even when only lastErrorString is missing, so Submit() needs to test just
            // this one pointer.
            c.printFile = nullptr;
            c.error = QString::fromLocal8Bit(::dlerror());
        }
        return c;
    }();
    return client;
}

}  // namespace

SpoolFile::SpoolFile(QPrinter &printer) : printer_(printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty() ||
        !printer.outputFileName().isEmpty())
        return;
    // QPrinter switches to PDF for a name ending in .pdf; this suffix keeps the native format.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/tavir-XXXXXX.spool"));
    // The file has to outlive this local object; ~SpoolFile() removes it.
    file.setAutoRemove(false);
    if (!file.open()) {
        // path_ stays empty, as for a PDF run, so only Ok() tells the two cases apart.
        ok_ = false;
        return;
    }
    path_ = file.fileName();
    file.close();
    printer.setOutputFileName(path_);
}

SpoolFile::~SpoolFile()
{
    if (path_.isEmpty())
        return;
    printer_.setOutputFileName(QString());
    QFile::remove(path_);
}

bool SpoolFile::Submit(const QString &title, QString *error)
{
    if (path_.isEmpty())
        return true;
    const auto options = JobOptions(printer_);
    // The entries point into the byte arrays of options, which therefore must live until printFile
    // returns.
    std::vector<cups_option_t> list;
    for (const auto &[name, value] : options)
        list.push_back({const_cast<char *>(name.constData()), const_cast<char *>(value.constData())});
    // The queue's name without an instance ("name/instance").
    const QByteArray queue = printer_.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    const CupsClient &cups = cupsClient();
    if (!cups.printFile) {
        if (error)
            *error = cups.error;
        return false;
    }
    const int job =
        cups.printFile(queue.constData(), QFile::encodeName(path_).constData(), title.toLocal8Bit().constData(),
                       int(list.size()), list.empty() ? nullptr : list.data());
    // cupsPrintFile returns the job's number, or 0 for failure.
    if (job == 0 && error)
        *error = QString::fromLocal8Bit(cups.lastErrorString());
    return job != 0;
}

}  // namespace tavir
