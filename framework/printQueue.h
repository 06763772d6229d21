#pragma once
// Print jobs reach a printer of the system only when they are complete: the pages go
// into a private spool file first and are handed to the print service (CUPS) in one
// piece, with the printer's options (paper, copies, collation, duplex, orientation
// and the options chosen in the print dialog). A run that is cancelled or fails
// leaves nothing in the printer's queue.
#include <QString>

class QPrinter;

namespace tavir {

class SpoolFile {
public:
    // When printer prints on a printer of the system, points its output at a new
    // private file; otherwise (PDF output) leaves it alone.
    explicit SpoolFile(QPrinter &printer);
    // Removes the spool file and points the printer back at its queue.
    ~SpoolFile();
    SpoolFile(const SpoolFile &) = delete;
    SpoolFile &operator=(const SpoolFile &) = delete;

    bool Spooling() const { return !path_.isEmpty(); }
    // False when no private file could be made for a printer of the system.
    bool Ok() const { return ok_; }
    // Queues the finished file as job title. True on success (and when not spooling);
    // on failure error holds the print service's reason.
    bool Submit(const QString &title, QString *error);

private:
    QPrinter &printer_;
    QString path_;
    bool ok_ = true;
};

}  // namespace tavir
