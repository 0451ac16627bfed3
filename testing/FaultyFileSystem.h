// A file system for tests: it passes every call on to the system's and bends
// the calls that a test has planned, counted per operation from 1 while it
// exists: a call fails with a kind of failure, or moves fewer bytes than asked
// (none: the end of the file); an open of a name with a given beginning
// fails too. A failed Open, SetEnd or Replace changes nothing. Install it with a
// TFileSystemOverride. Tests only; plans are made before the calls, and only
// ReadAt, which counts as a Read, may come from several threads at once (in
// an order that they decide).
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "stream/FileSystem.h"

class FaultyFileSystem : public TFileSystemWrapper {
 public:
  enum Operation { kRead, kWrite, kFlush, kReplace, kOpen, kSetEnd, kOperations };

  // The call-th call of operation (and, when onward, every later one) fails
  // with an error of kind.
  FaultyFileSystem& Fail(Operation operation, std::uint32_t call, Failure kind, bool onward = false) {
    faults_.push_back({operation, call, onward, kind, 0});
    return *this;
  }
  // The call-th Read or Write (and, when onward, every later one) moves at
  // most bytes; 0 makes a Read meet the end of the file.
  FaultyFileSystem& Cut(Operation operation, std::uint32_t call, std::uint32_t bytes,
                        bool onward = false) {
    faults_.push_back({operation, call, onward, kOtherFailure, bytes});
    return *this;
  }
  // Every open of a name that begins with beginning fails with an error of
  // kind (a folder that takes no new file: the folder and the start of the
  // hidden names that a replacement makes there).
  FaultyFileSystem& FailOpensOf(std::string beginning, Failure kind) {
    refused_beginnings_.push_back({std::move(beginning), kind});
    return *this;
  }
  // How many calls of operation came so far.
  std::uint32_t Calls(Operation operation) const { return calls_[operation]; }

  std::int64_t Read(Handle handle, void* buffer, std::uint32_t count, std::uint32_t& error) override {
    return Transfer(kRead, count, error, [&](std::uint32_t bytes) {
      return TFileSystemWrapper::Read(handle, buffer, bytes, error);
    });
  }
  std::int64_t ReadAt(Handle handle, void* buffer, std::uint32_t count, std::uint64_t offset,
                      std::uint32_t& error) override {
    const std::lock_guard<std::mutex> hold(mutex_);
    return Transfer(kRead, count, error, [&](std::uint32_t bytes) {
      return TFileSystemWrapper::ReadAt(handle, buffer, bytes, offset, error);
    });
  }
  std::int64_t Write(Handle handle, const void* buffer, std::uint32_t count,
                     std::uint32_t& error) override {
    return Transfer(kWrite, count, error, [&](std::uint32_t bytes) {
      return TFileSystemWrapper::Write(handle, buffer, bytes, error);
    });
  }
  std::uint32_t Open(const char* name, std::uint32_t access, std::uint32_t disposition,
                     Handle& handle) override {
    handle = kNoHandle;
    const Fault* fault = Planned(kOpen);
    if (fault != nullptr && fault->kind != kOtherFailure) return ErrorOf(fault->kind);
    const std::string opened = name;
    for (const RefusedBeginning& refused : refused_beginnings_) {
      if (opened.compare(0, refused.beginning.size(), refused.beginning) == 0)
        return ErrorOf(refused.kind);
    }
    return TFileSystemWrapper::Open(name, access, disposition, handle);
  }
  std::uint32_t SetEnd(Handle handle) override {
    const Fault* fault = Planned(kSetEnd);
    if (fault != nullptr && fault->kind != kOtherFailure) return ErrorOf(fault->kind);
    return TFileSystemWrapper::SetEnd(handle);
  }
  std::uint32_t Flush(Handle handle) override {
    const Fault* fault = Planned(kFlush);
    if (fault != nullptr && fault->kind != kOtherFailure) return ErrorOf(fault->kind);
    return TFileSystemWrapper::Flush(handle);
  }
  std::uint32_t Replace(const char* from, const char* to) override {
    const Fault* fault = Planned(kReplace);
    if (fault != nullptr && fault->kind != kOtherFailure) return ErrorOf(fault->kind);
    return TFileSystemWrapper::Replace(from, to);
  }

 private:
  struct Fault {
    Operation operation;
    std::uint32_t call;
    bool onward;
    Failure kind;         // kOtherFailure: a cut transfer
    std::uint32_t bytes;  // of a cut transfer
  };

  // Counts a call of operation and gives the fault planned for it, if any.
  const Fault* Planned(Operation operation) {
    const std::uint32_t call = ++calls_[operation];
    for (const Fault& fault : faults_) {
      if (fault.operation == operation && (fault.call == call || (fault.onward && call > fault.call))) {
        return &fault;
      }
    }
    return nullptr;
  }
  // A Read or Write of count bytes as planned: failed, cut, or passed on
  // whole to pass (which moves the bytes it is given).
  template <typename Pass>
  std::int64_t Transfer(Operation operation, std::uint32_t count, std::uint32_t& error, Pass pass) {
    const Fault* fault = Planned(operation);
    if (fault != nullptr && fault->kind != kOtherFailure) {
      error = ErrorOf(fault->kind);
      return -1;
    }
    if (fault != nullptr) count = std::min(count, fault->bytes);
    return count == 0 ? 0 : pass(count);
  }

  struct RefusedBeginning {
    std::string beginning;
    Failure kind;
  };

  std::mutex mutex_;  // held by ReadAt, the one call that threads share
  std::vector<Fault> faults_;
  std::vector<RefusedBeginning> refused_beginnings_;
  std::uint32_t calls_[kOperations] = {};
};
