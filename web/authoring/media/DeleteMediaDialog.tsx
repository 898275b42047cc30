import { useState } from 'react';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { call, errorMessage } from '../../core/api';
import {
  deleteMedia,
  hideMedia,
  mediaReferences,
  type MediaAsset,
} from '../../core/contract/media';
import { queryKeys } from '../../core/query';
import {
  Alert,
  AlertDescription,
  Button,
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  Input,
  Label,
  toast,
} from '../../core/ui';
import { invalidateMedia } from './api';
import { deleteConfirmed } from './libraryState';

export function DeleteMediaDialog({
  entry,
  onClose,
}: {
  entry: MediaAsset | null;
  onClose: () => void;
}) {
  return (
    <Dialog open={entry !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent>
        {/* A new entry starts with an empty confirmation. */}
        {entry && <DeleteBody key={entry.id} entry={entry} onClose={onClose} />}
      </DialogContent>
    </Dialog>
  );
}

function DeleteBody({ entry, onClose }: { entry: MediaAsset; onClose: () => void }) {
  const client = useQueryClient();
  const [typed, setTyped] = useState('');
  const [running, setRunning] = useState<'delete' | 'hide' | null>(null);
  const refs = useQuery({
    queryKey: queryKeys.media.references(entry.id),
    queryFn: ({ signal }) => call(mediaReferences, { params: { mediaId: entry.id }, signal }),
  });
  const uses = refs.data ? refs.data.lectures + refs.data.questions : 0;
  const local = entry.provider === 'local';
  const blocked = !refs.data || uses > 0;

  const remove = async () => {
    setRunning('delete');
    try {
      await call(deleteMedia, { params: { mediaId: entry.id }, query: { confirm: entry.id } });
      toast.success('Đã xoá vĩnh viễn.');
      onClose();
      await invalidateMedia(client);
    } catch (error) {
      toast.error(errorMessage(error, 'Xoá thất bại.'));
    } finally {
      setRunning(null);
    }
  };

  const hide = async () => {
    setRunning('hide');
    try {
      await call(hideMedia, { params: { mediaId: entry.id } });
      toast.success('Đã ẩn khỏi thư viện. Có thể khôi phục ở tab "Đã ẩn".');
      onClose();
      await invalidateMedia(client);
    } catch (error) {
      toast.error(errorMessage(error, 'Không ẩn được.'));
    } finally {
      setRunning(null);
    }
  };

  return (
    <>
      <DialogHeader>
        <DialogTitle>Xoá vĩnh viễn?</DialogTitle>
        <DialogDescription>
          {local
            ? 'Tệp sẽ bị xoá và không thể khôi phục.'
            : 'Tệp sẽ bị xoá khỏi Bunny và không thể khôi phục. Nếu chỉ muốn bỏ khỏi danh sách, hãy dùng "Ẩn".'}
        </DialogDescription>
      </DialogHeader>
      {!local && !entry.ownedByApp && (
        <Alert variant="destructive">
          <AlertDescription>
            <span>
              Video này được thêm trực tiếp trên Bunny, không phải từ ứng dụng.{' '}
              <strong>Nơi khác có thể vẫn đang nhúng video này</strong>; xoá sẽ làm các trang đó
              không phát được nữa.
            </span>
          </AlertDescription>
        </Alert>
      )}
      {refs.data && uses > 0 && (
        <p className="text-sm text-destructive">
          {`Đang được dùng trong ${refs.data.lectures} bài giảng và ${refs.data.questions} câu hỏi — gỡ khỏi nội dung trước khi xoá.`}
        </p>
      )}
      <div className="flex flex-col gap-2">
        <Label htmlFor="media-delete-confirm">
          <span>
            Gõ <strong>XOÁ</strong> để xác nhận
          </span>
        </Label>
        <Input
          id="media-delete-confirm"
          value={typed}
          autoComplete="off"
          onChange={(event) => setTyped(event.target.value)}
        />
      </div>
      <DialogFooter>
        <Button variant="outline" disabled={running !== null} onClick={() => void hide()}>
          {running === 'hide' ? 'Đang ẩn…' : 'Chỉ ẩn khỏi danh sách'}
        </Button>
        <Button
          variant="destructive"
          disabled={blocked || !deleteConfirmed(typed) || running !== null}
          onClick={() => void remove()}
        >
          Xoá vĩnh viễn
        </Button>
      </DialogFooter>
    </>
  );
}
