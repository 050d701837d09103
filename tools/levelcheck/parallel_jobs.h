// Runs numbered jobs in worker processes side by side and gathers their results in job
// order. The game's rules keep process-wide state (the log switch, the random draw of the
// star holders), so workers are processes, not threads; each writes its results straight
// into memory shared with the parent.
#pragma once

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <new>
#include <type_traits>
#include <vector>

template <typename Result>
std::vector<Result> RunJobs(int count, int workers, const std::function<Result(int)>& job) {
    static_assert(std::is_trivially_copyable<Result>::value, "results cross process memory");
    std::vector<Result> results;
    results.reserve(size_t(std::max(0, count)));
    workers = std::min(workers, count);
    if (workers <= 1) {
        for (int i = 0; i < count; ++i) results.push_back(job(i));
        return results;
    }
    struct Shared {
        std::atomic<int> next;
    };
    const size_t bytes =
        sizeof(Shared) + sizeof(Result) * size_t(count) + sizeof(bool) * size_t(count);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        std::fprintf(stderr, "levelcheck: no shared memory for the workers; playing in one\n");
        for (int i = 0; i < count; ++i) results.push_back(job(i));
        return results;
    }
    Shared* shared = new (memory) Shared();
    shared->next = 0;
    Result* slots = reinterpret_cast<Result*>(static_cast<char*>(memory) + sizeof(Shared));
    bool* done = reinterpret_cast<bool*>(slots + count);
    std::fill(done, done + count, false);
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = shared->next++; i < count; i = shared->next++) {
                slots[i] = job(i);
                done[i] = true;
            }
            std::fflush(nullptr);
            _exit(0);
        }
        if (pid > 0) children.push_back(pid);
    }
    for (pid_t child : children) waitpid(child, nullptr, 0);
    // A job no worker finished (a worker that could not start or died) runs here.
    for (int i = 0; i < count; ++i) results.push_back(done[i] ? slots[i] : job(i));
    munmap(memory, bytes);
    return results;
}
