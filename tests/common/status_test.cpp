/*
 * Checks how common::Status turns an errno value into a status code and a readable text. The text
 * joins the name of the code's family, the caller's words and the system's reason with colons,
 * while Annotated puts further words in front of the message but behind the family name. The
 * expected strings contain the C library's own error texts, so they depend on its wording.
 */
#include "common/status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using common::Status;
using common::StatusCode;

TEST(StatusTest, ErrnoValuesMapToTheirFamily) {
  struct Case {
    int error;
    StatusCode code;
  };
  // Several errno values share a family: ENOSPC and EDQUOT both give kNoSpace, EACCES and EPERM
  // both give kPermissionDenied, and EROFS counts as kIoError like EIO.
  for (const Case& c :
       {Case{ENOSPC, StatusCode::kNoSpace}, Case{EDQUOT, StatusCode::kNoSpace},
        Case{ENOENT, StatusCode::kNotFound}, Case{EIO, StatusCode::kIoError},
        Case{EACCES, StatusCode::kPermissionDenied}, Case{EPERM, StatusCode::kPermissionDenied},
        Case{EISDIR, StatusCode::kNotAFile}, Case{EROFS, StatusCode::kIoError}}) {
    SCOPED_TRACE(c.error);
    Status status = Status::FromErrno(c.error, "rename a");
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.code(), c.code);
  }
}

TEST(StatusTest, ReadableFormNamesTheCallAndTheSystemReason) {
  EXPECT_EQ(Status::Ok().ToString(), "OK");
  EXPECT_EQ(Status::FromErrno(EIO, "rename Setting.xml.tmp").ToString(),
            "IO error: rename Setting.xml.tmp: Input/output error");
  EXPECT_EQ(Status::FromErrno(ENOSPC, "write").ToString(),
            "No space: write: No space left on device");
  // Without a message the colon is left out as well.
  EXPECT_EQ(Status::NotFound("").ToString(), "Not found");
  EXPECT_EQ(Status::FromErrno(EACCES, "open Setting.xml").ToString(),
            "Permission denied: open Setting.xml: Permission denied");
  EXPECT_EQ(Status::NotAFile("Setting.xml is a folder").ToString(),
            "Not a file: Setting.xml is a folder");
}

// The system's reason is looked up late; every way to the message still ends with it.
TEST(StatusTest, ErrnoReasonSurvivesCopiesAndContext) {
  const Status missing = Status::FromErrno(ENOENT, "open ExtendCfg.ini");
  EXPECT_EQ(missing.message(), "open ExtendCfg.ini: No such file or directory");
  const Status copied = missing;
  EXPECT_EQ(copied.ToString(), "Not found: open ExtendCfg.ini: No such file or directory");
  EXPECT_EQ(missing.Annotated("profile").message(),
            "profile: open ExtendCfg.ini: No such file or directory");
  EXPECT_EQ(missing.Annotated("a").Annotated("b").ToString(),
            "Not found: b: a: open ExtendCfg.ini: No such file or directory");
  // An errno of 0 still makes a status with a reason, the system's text for 0.
  EXPECT_EQ(Status::FromErrno(0, "write").message(), "write: Success");
  EXPECT_EQ(Status::FromErrno(EIO, "").message(), ": Input/output error");
  // The message here is ": Input/output error", which is not empty, so Annotated joins it with a
  // second colon. IoError("") below has nothing to join, and the annotation stands alone.
  EXPECT_EQ(Status::FromErrno(EIO, "").Annotated("save").message(), "save: : Input/output error");
  EXPECT_EQ(Status::IoError("").Annotated("save").message(), "save");
  EXPECT_EQ(Status::IoError("disk").Annotated("save").message(), "save: disk");
}

}  // namespace
