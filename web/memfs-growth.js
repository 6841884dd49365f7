// Joined to veldan.js at link time (--post-js), in the scope of its file system.
// A file the program writes grows in the browser's memory as it is written. The
// file system grows a file past 1 MiB by an eighth at a time, copying it whole
// each time: a 1280x1024 picture is copied a dozen times as it is written.
// Doubling the room instead copies it a few times, and wastes at most as much
// as the file holds.
MEMFS.expandFileStorage = function (node, newCapacity) {
  const previous = node.contents ? node.contents.length : 0;
  if (previous >= newCapacity) return;
  const grown = new Uint8Array(Math.max(newCapacity, previous * 2, 256));
  if (node.usedBytes > 0) grown.set(node.contents.subarray(0, node.usedBytes), 0);
  node.contents = grown;
};
