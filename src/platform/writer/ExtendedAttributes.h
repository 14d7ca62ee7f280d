#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// A file's extended attributes: its POSIX ACL ("system.posix_acl_access"),
// the attributes that folders shared with Windows machines keep a file's
// permissions and flags in, and any a user set ("user.note"). Read and set
// as the bytes the system gives, name by name.
namespace tovaq {

using Attributes = QMap<QByteArray, QByteArray>;

// The attributes of the open file `fd`, or of the file `fd` holds as a mere
// place (O_PATH), as far as the program may see them; none on a file system
// without them. Nothing when they could not be read.
std::optional<Attributes> attributesOf(int fd);
std::optional<Attributes> attributesOfPlace(int fd);

// Gives the open file `fd` exactly the attributes `wanted`: sets each and
// removes any other it has (one a folder's default ACL gave it, say). False
// when one could not be set or removed, and then it may hold some of them.
bool setAttributes(int fd, const Attributes &wanted);

} // namespace tovaq
