// Text files as the programs use them: a file variable assigned to a DOS
// path or a printer device, lines read up to 255 characters (CR LF or LF
// ends a line, Ctrl-Z ends the file) and written with CR LF. Every operation
// does nothing while an I/O result is pending, and records its own failure
// as the pending result (io_result.h).
//
// A file written here never appears half written under its own name: the
// lines go to a temporary file in the same directory, which takes the name
// only when Close succeeds. Devices are written directly.
#pragma once

#include <memory>
#include <string>

namespace dos {

class TextFile {
 public:
  TextFile();
  ~TextFile();  // discards an unfinished output; closes an input
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Assign(const std::string& path);  // never fails
  const std::string& Path() const;

  void Reset();    // opens the assigned file for reading
  void Rewrite();  // creates it anew for writing (replacing the file at Close)
  void Close();    // an output takes its name here; failures are pending
  void Discard();  // abandons an unfinished output (the old file, if any,
                   // keeps its name and contents); closes an input; never fails
  bool IsOpen() const;

  bool Eof();                // at the end of the file or at a Ctrl-Z
  bool Eoln();               // at the end of a line, or of the file
  std::string ReadLn();      // at most 255 characters; the rest of the line is skipped
  // Up to count characters of the current line, leaving the rest of the line
  // to be read: a line of any length is read a piece at a time.
  std::string Read(std::size_t count);
  // Whether the rest of the current line holds a character above the blank
  // (code 32), looked for without taking anything: a line of blanks can be
  // told from one that holds text however long it is, without holding it.
  bool LineHoldsText();

  void Write(const std::string& text);
  void WriteLn(const std::string& text = "");
  void Flush();

  // The file's directory entry, for a file that is not open: Rename never
  // replaces an existing name; KeepAsBackup copies the file to its backup
  // name (contents, date and attributes) while it keeps its own, so that it
  // is never missing; the next Rewrite of the file then replaces only its own
  // name, as on DOS even when the file is read-only.
  void Rename(const std::string& newPath);
  void KeepAsBackup(const std::string& backupPath);
  void Erase();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dos
