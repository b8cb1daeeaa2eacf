// Keeps the folder's library non-empty until its sources land; removed afterwards.
