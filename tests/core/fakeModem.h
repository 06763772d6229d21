#pragma once
// A Hayes modem for tests, on a pseudo-terminal: the program opens the terminal
// side (DevicePath(), named as a port in WIN.INI's [Ports]); the modem sits on the
// other side in its own thread, records every byte it receives and answers each
// dial command (a line starting "ATD", ended by a carriage return) as its script
// says.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace tavir::test {

class FakeModem {
public:
    enum class Script {
        Ok,       // "\r\nOK\r\n" in one piece
        Silent,   // never answers
        SplitOk,  // "O", then after a pause "K"
        Echo,     // sends back every byte it receives, and nothing else
    };
    static constexpr std::chrono::milliseconds SplitPause{300};

    explicit FakeModem(Script script) : script_(script)
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        path_ = name;
        // The terminal side starts raw, so nothing is echoed before the program
        // sets it up; the modem keeps it open so that its own side never hangs up.
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
        thread_ = std::thread([this] { run(); });
    }
    ~FakeModem()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (master_ >= 0)
            ::close(master_);
        if (slave_ >= 0)
            ::close(slave_);
    }
    FakeModem(const FakeModem &) = delete;
    FakeModem &operator=(const FakeModem &) = delete;

    bool Ready() const { return !path_.empty(); }
    const std::string &DevicePath() const { return path_; }
    // Every byte received so far.
    std::string Received() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }
    // How many answers the script has sent in full.
    int Answers() const { return answers_; }
    // Waits up to timeout until the modem has received at least bytes bytes.
    bool WaitForBytes(size_t bytes, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const
    {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (Received().size() < bytes) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    void run()
    {
        std::string line;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(buffer, static_cast<size_t>(n));
            }
            if (script_ == Script::Echo) {
                send(std::string(buffer, static_cast<size_t>(n)));
                continue;
            }
            for (ssize_t i = 0; i < n; ++i) {
                line += buffer[i];
                if (buffer[i] != '\r')
                    continue;
                if (line.rfind("ATD", 0) == 0)
                    answer();
                line.clear();
            }
        }
    }
    void answer()
    {
        switch (script_) {
        case Script::Ok: send("\r\nOK\r\n"); break;
        case Script::SplitOk:
            send("O");
            std::this_thread::sleep_for(SplitPause);
            send("K");
            break;
        case Script::Silent:
        case Script::Echo: return;
        }
        ++answers_;
    }
    void send(const std::string &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }

    Script script_;
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    mutable std::mutex mutex_;
    std::string received_;
    std::atomic<int> answers_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tavir::test
