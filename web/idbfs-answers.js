// Joined to veldan.js at link time (--post-js), in the scope of its file system.
// A save to the browser's storage always answers, once: the file system's own
// hears a refused request but not a transaction the browser aborts (a value too
// large, a full quota) nor an exception, and then never calls back, which would
// leave the program waiting for good.
IDBFS.reconcile = function (src, dst, callback) {
  const create = Object.keys(src.entries).filter(key => {
    const there = dst.entries[key];
    return !there || src.entries[key].timestamp.getTime() !== there.timestamp.getTime();
  });
  const remove = Object.keys(dst.entries).filter(key => !src.entries[key]);
  if (create.length + remove.length === 0) return callback(null);
  let answered = false;
  const answer = error => {
    if (answered) return;
    answered = true;
    callback(error);
  };
  const failed = error => {
    if (error) answer(error);
  };
  try {
    const db = src.type === 'remote' ? src.db : dst.db;
    const transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
    transaction.onerror = event => {
      answer(transaction.error || event.target.error || new Error('the storage refused a file'));
      event.preventDefault();
    };
    transaction.onabort = () => answer(transaction.error || new Error('the save was abandoned'));
    transaction.oncomplete = () => answer(null);
    for (const path of create.sort()) {
      if (dst.type === 'local') {
        IDBFS.loadRemoteEntry(store, path, (error, entry) => {
          if (error) return failed(error);
          IDBFS.storeLocalEntry(path, entry, failed);
        });
      } else {
        IDBFS.loadLocalEntry(path, (error, entry) => {
          if (error) return failed(error);
          IDBFS.storeRemoteEntry(store, path, entry, failed);
        });
      }
    }
    for (const path of remove.sort().reverse()) {
      if (dst.type === 'local') IDBFS.removeLocalEntry(path, failed);
      else IDBFS.removeRemoteEntry(store, path, failed);
    }
  } catch (error) {
    answer(error);
  }
};
