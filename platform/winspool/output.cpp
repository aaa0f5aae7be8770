// The output files of printers: jobs of one printer kept apart when they
// are open at the same time. The oldest open job writes straight into the
// file; later ones spool into files of their own, which go out in the
// order the jobs started, each once the jobs before it are done.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <map>
#include <mutex>
#include <new>

#include "winspool/spooler.h"

namespace winplat::spool {

// The oldest job of a printer writes into its output file (fd, which was
// startSize bytes long when the job took it over); a later one writes into
// its spool file until every job before it is out.
struct JobOutput {
    int fd = -1;
    long long startSize = 0;
    std::string output;  // host paths
    std::string spool;   // empty when writing into the output file
    bool queued = false, ended = false;
    ~JobOutput() {
        if (fd >= 0) ::close(fd);
    }
};

namespace {

using Queue = std::deque<std::shared_ptr<JobOutput>>;

std::mutex g_lock;
std::map<std::string, Queue>* g_queues;  // by output file, under g_lock

std::map<std::string, Queue>& Queues() {
    if (!g_queues) g_queues = new std::map<std::string, Queue>;
    return *g_queues;
}

DWORD ErrorOf(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_WRITE_FAULT;
    }
}

DWORD WriteAll(int fd, const BYTE* p, size_t n) {
    for (size_t done = 0; done < n;) {
        ssize_t r = ::write(fd, p + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return r < 0 ? ErrorOf(errno) : ERROR_WRITE_FAULT;
        done += static_cast<size_t>(r);
    }
    return ERROR_SUCCESS;
}

// The output file opened for appending, and its size.
DWORD OpenOutput(const std::string& output, int* fd, long long* size) {
    *fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (*fd < 0) return ErrorOf(errno);
    *size = ::lseek(*fd, 0, SEEK_END);
    if (*size >= 0) return ERROR_SUCCESS;
    DWORD error = ErrorOf(errno);
    ::close(*fd);
    *fd = -1;
    return error;
}

DWORD CopyFile(const std::string& from, int to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ErrorOf(errno);
    BYTE chunk[65536];
    DWORD error = ERROR_SUCCESS;
    for (;;) {
        ssize_t n = ::read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = ErrorOf(errno);
        if (n <= 0 || error) break;
        error = WriteAll(to, chunk, static_cast<size_t>(n));
        if (error) break;
    }
    ::close(in);
    return error;
}

DWORD CloseFd(JobOutput* job) {
    int r = job->fd >= 0 ? ::close(job->fd) : 0;
    job->fd = -1;
    return r == 0 ? ERROR_SUCCESS : ErrorOf(errno);
}

// The oldest job takes the output file over: its spooled bytes are
// appended, and an open job writes on there. A copy that fails is taken
// back out and its spool file kept.
DWORD TakeOver(JobOutput* job) {
    int out;
    long long start;
    DWORD error = OpenOutput(job->output, &out, &start);
    if (error) return error;
    if (!job->ended) error = CloseFd(job);
    if (!error) error = CopyFile(job->spool, out);
    if (error) {
        if (::ftruncate(out, start) != 0) error = ErrorOf(errno);
        ::close(out);
        if (!job->ended && job->fd < 0) job->fd = ::open(job->spool.c_str(), O_WRONLY | O_APPEND);
        return error;
    }
    ::unlink(job->spool.c_str());
    job->spool.clear();
    if (job->ended) {
        ::close(out);
    } else {
        job->fd = out;
        job->startSize = start;
    }
    return ERROR_SUCCESS;
}

void Unqueue(JobOutput* job) {
    auto it = Queues().find(job->output);
    if (it != Queues().end()) {
        Queue& q = it->second;
        for (auto j = q.begin(); j != q.end(); ++j)
            if (j->get() == job) {
                q.erase(j);
                break;
            }
        if (q.empty()) Queues().erase(it);
    }
    job->queued = false;
}

// After the oldest job went: the jobs after it go out while they are done,
// and the first still open takes the file over.
void Advance(const std::string& output) {
    auto it = Queues().find(output);
    while (it != Queues().end() && !it->second.empty()) {
        std::shared_ptr<JobOutput> next = it->second.front();
        TakeOver(next.get());
        if (!next->ended) return;
        Unqueue(next.get());
        it = Queues().find(output);
    }
}

bool Oldest(const JobOutput* job) {
    auto it = Queues().find(job->output);
    return it != Queues().end() && !it->second.empty() && it->second.front().get() == job;
}

}  // namespace

Job::~Job() {
    if (output) EndOutput(this);
}

DWORD BeginOutput(Job* j, const std::string& output) {
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<JobOutput> job;
    try {
        job = std::make_shared<JobOutput>();
        job->output = output;
        Queue& q = Queues()[output];
        if (!q.empty())
            job->spool = output.substr(0, output.rfind('.')) + "." + std::to_string(j->id) + ".spl";
        q.push_back(job);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    DWORD error = ERROR_SUCCESS;
    if (job->spool.empty()) {
        error = OpenOutput(output, &job->fd, &job->startSize);
    } else {
        job->fd = ::open(job->spool.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (job->fd < 0) error = ErrorOf(errno);
    }
    if (error) {
        Unqueue(job.get());
        return error;
    }
    job->queued = true;
    j->output = std::move(job);
    return ERROR_SUCCESS;
}

DWORD WriteOutput(Job* j, const BYTE* bytes, DWORD count) {
    std::lock_guard<std::mutex> guard(g_lock);
    JobOutput* job = j->output.get();
    return !job || job->fd < 0 ? ERROR_WRITE_FAULT : WriteAll(job->fd, bytes, count);
}

DWORD EndOutput(Job* j) {
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<JobOutput> job = std::move(j->output);
    if (!job || !job->queued) return ERROR_SUCCESS;
    job->ended = true;
    DWORD error = CloseFd(job.get());
    if (!Oldest(job.get())) return error;  // the queue keeps it
    // Its bytes still wait in the spool file when an earlier take-over
    // failed.
    if (!error && !job->spool.empty()) error = TakeOver(job.get());
    Unqueue(job.get());
    Advance(job->output);
    return error;
}

DWORD AbortOutput(Job* j) {
    std::lock_guard<std::mutex> guard(g_lock);
    std::shared_ptr<JobOutput> job = std::move(j->output);
    if (!job || !job->queued) return ERROR_SUCCESS;
    bool oldest = Oldest(job.get());
    DWORD error = ERROR_SUCCESS;
    if (job->spool.empty()) {
        if (::ftruncate(job->fd, job->startSize) != 0) error = ErrorOf(errno);
    } else {
        ::unlink(job->spool.c_str());
    }
    CloseFd(job.get());
    job->ended = true;
    Unqueue(job.get());
    if (oldest) Advance(job->output);
    return error;
}

}  // namespace winplat::spool
