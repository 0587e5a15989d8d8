// Reading and copying lines a piece at a time.
#include "common/line_pieces.h"

#include "dos/io_result.h"

std::string ReadLineStart(dos::TextFile& in) { return in.Read(kLinePiece); }

LineCopyStep CopyLine(const std::string& start, dos::TextFile& in, dos::TextFile& out) {
  out.Write(start);
  if (dos::IoPending()) return LineCopyStep::Write;
  while (!in.Eoln()) {
    const std::string piece = in.Read(kLinePiece);
    if (dos::IoPending()) return LineCopyStep::Read;
    out.Write(piece);
    if (dos::IoPending()) return LineCopyStep::Write;
  }
  // The line's end; Eoln is true too when a read failed.
  in.ReadLn();
  if (dos::IoPending()) return LineCopyStep::Read;
  out.WriteLn();
  return dos::IoPending() ? LineCopyStep::Write : LineCopyStep::None;
}
